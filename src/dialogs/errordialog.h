#pragma once

#include "dialogs/messagedialog.h"

namespace trelvan {

// The error window "Error!": a top-level window of its own, not modal and
// without owner, showing "[ERROR]", a line break and the text. It appears at
// once, in front of all windows, with the focus on its "  OK  " button, and
// stays until that button is pressed; it then deletes itself. Several errors
// in a row open several windows at the same place.
//
// From any thread (the event thread or a rendering worker), call
//
//     ErrorDialog::report(QStringLiteral("Data write error"));
//
// which never waits. Constructing one directly (`new ErrorDialog(text)`) is
// allowed on the event thread only.
class ErrorDialog : public MessageDialog
{
    Q_OBJECT

public:
    explicit ErrorDialog(const QString &text);

    // Opens an error window with `text` on the event thread; returns at once.
    // Does nothing without a QApplication.
    static void report(const QString &text);

    // True after OK (the window is gone by then).
    bool answer = false;
};

} // namespace trelvan
