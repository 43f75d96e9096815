#pragma once

#include "dialogs/dialogbase.h"

class QButtonGroup;

namespace trelvan {

class FixedScrollbar;

// "Select image format": JPEG or BMP for still image files, and the JPEG
// quality (0 to 90, default 80; the slider is disabled while BMP is chosen).
//
//     ImageFileDialog dialog(owner);
//     dialog.exec();
//     if (dialog.answer) { fileFormat = dialog.format == 0 ? JPEG : BMP; q = dialog.quality; }
class ImageFileDialog : public DialogBase
{
    Q_OBJECT

public:
    explicit ImageFileDialog(QWidget *owner);

    // True after OK.
    bool answer = false;
    // 0 JPEG, 1 BMP.
    int format = 0;
    // The JPEG quality from the slider, 0 to 90; set also when BMP is chosen.
    int quality = 0;

private:
    void onOk();

    QButtonGroup *format_ = nullptr;
    FixedScrollbar *qualitySlider_ = nullptr;
};

} // namespace trelvan
