#pragma once

#include "dialogs/messagedialog.h"

namespace trelvan {

// The information dialog "Infomation": a message and an "  OK  " button.
//
//     OkDialog dialog(owner, text);
//     dialog.exec();          // modal; returns when OK is pressed
//
// Only OK closes it (the close box and Escape do nothing).
class OkDialog : public MessageDialog
{
    Q_OBJECT

public:
    // The thumbnailer shows it on a light grey background and leaves the
    // keyboard focus where it was instead of moving it to OK.
    enum class Look { Editor, Thumbnailer };

    OkDialog(QWidget *owner, const QString &text, Look look = Look::Editor);

    // True after OK.
    bool answer = false;
};

} // namespace trelvan
