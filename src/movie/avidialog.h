#pragma once

#include "dialogs/dialogbase.h"

class QComboBox;
class QLineEdit;

namespace trelvan {

class FixedScrollbar;
struct AviOptions;

// "Set AVI information": frames per second (15), compression method
// (Cinepak) and compression quality (75). There is no Cancel: OK closes once
// the frame rate is a whole number and writes the answers into `options`
// (the quality as slider value × 10, so 0 to 900).
//
//     AVIDialog dialog(owner, options);
//     dialog.exec();
class AVIDialog : public DialogBase
{
    Q_OBJECT

public:
    AVIDialog(QWidget *owner, AviOptions &options);

private:
    void onOk();

    AviOptions &options_;
    QLineEdit *fpsField_ = nullptr;
    QComboBox *method_ = nullptr;
    FixedScrollbar *quality_ = nullptr;
};

} // namespace trelvan
