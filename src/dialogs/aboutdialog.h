#pragma once

#include "dialogs/messagedialog.h"

namespace trelvan {

class MessageArea;

// The about box "Infomation": an 8-line text area and an "  OK  " button.
//
//     AboutDialog dialog(owner, QString::fromStdString(TrelvanRSRC::kAboutString));
//     dialog.resize(340, 180);   // the about command's size, after placement
//     dialog.exec();
//
// or simply AboutDialog::showAbout(owner), which does just that.
class AboutDialog : public MessageDialog
{
    Q_OBJECT

public:
    AboutDialog(QWidget *owner, const QString &text);

    // The about command: the text kAboutString, 340 by 180 pixels, modal.
    static void showAbout(QWidget *owner);

    // The text area, for openers that add to the text.
    MessageArea *txt = nullptr;
    // Stays false: OK sets it to false.
    bool answer = false;
};

} // namespace trelvan
