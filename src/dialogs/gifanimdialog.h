#pragma once

#include "dialogs/dialogbase.h"

class QCheckBox;
class QLineEdit;

namespace trelvan {

// "GIF Animation option": the frame rate (default 10 per second) and how many
// times the animation plays (endlessly by default).
//
//     GifAnimDialog dialog(owner);
//     dialog.exec();
//     if (dialog.answer) { delay = dialog.frameDelay; loops = dialog.playTimes; }
//
// OK closes only when the frame rate is a whole number from 1 to 100 and,
// unless "Play infinitely" is checked, the play count is a whole number of
// at least 1; otherwise the dialog stays open.
class GifAnimDialog : public DialogBase
{
    Q_OBJECT

public:
    explicit GifAnimDialog(QWidget *owner);

    // True after OK.
    bool answer = false;
    // Delay between frames in hundredths of a second: 100 / frames per second.
    int frameDelay = 0;
    // 0 = play endlessly, else the number of times to play (at least 1).
    int playTimes = 0;

private:
    void onOk();

    QLineEdit *fpsField_ = nullptr;
    QCheckBox *infiniteBox_ = nullptr;
    QLineEdit *timesField_ = nullptr;
};

} // namespace trelvan
