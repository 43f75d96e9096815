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
    OkDialog(QWidget *owner, const QString &text);

    // True after OK.
    bool answer = false;
};

} // namespace trelvan
