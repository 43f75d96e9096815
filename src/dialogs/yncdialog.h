#pragma once

#include "dialogs/messagedialog.h"

namespace trelvan {

// The yes/no/cancel question "Confirm!" with the buttons " Yes ", "  No  "
// and "Cancel"; the keyboard focus starts on "  No  ".
//
//     YNCDialog dialog(owner, TrelvanRSRC::kCloseSave);
//     dialog.exec();
//     switch (dialog.answer) { case YNCDialog::kYes: ... }
//
// Only the three buttons close it (the close box and Escape do nothing).
class YNCDialog : public MessageDialog
{
    Q_OBJECT

public:
    static constexpr int kYes = 0;
    static constexpr int kNo = 1;
    static constexpr int kCancel = 2;

    YNCDialog(QWidget *owner, const QString &text);

    // kYes, kNo or kCancel: the button pressed. Stays kCancel if the dialog
    // ends without a button (e.g. the application quits under it), so that
    // such an end changes nothing.
    int answer = kCancel;
};

} // namespace trelvan
