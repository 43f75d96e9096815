#pragma once

#include "dialogs/dialogbase.h"

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QStackedWidget;

namespace trelvan {

class FixedScrollbar;

// "Start rendering": what a rendering run makes. The action (a still preview
// or a movie), the rendering quality, and on the page of the chosen action
// the preview point or the movie format and the round-trip option.
//
//     StartRendDialog dialog(owner);
//     dialog.aAvi->setEnabled(isAVIEnable());
//     dialog.exec();
//     if (dialog.answer) { format = dialog.format; ... }
//
// OK sets every result field; Cancel leaves them all 0 / false.
class StartRendDialog : public DialogBase
{
    Q_OBJECT

public:
    explicit StartRendDialog(QWidget *owner);

    // True after OK.
    bool answer = false;
    // True for a still image (preview), false for a movie.
    bool preview = false;
    // 0 AVI movie, 3 GIF animation, 1 still image files; set also for a preview.
    int format = 0;
    // Samples per output pixel: 4 high, 2 medium, 1 low.
    int renderQuality = 0;
    // 0 to 90: where the still image lies between the left key frame (0) and
    // the right one (100), in percent.
    int previewPoint = 0;
    // Make the movie forward and then back.
    bool roundTrip = false;
    // The AVI choice, for the opener to enable or disable before showing.
    QRadioButton *aAvi = nullptr;

private:
    void onOk();

    QButtonGroup *action_ = nullptr;
    QButtonGroup *quality_ = nullptr;
    QButtonGroup *format_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    FixedScrollbar *previewSlider_ = nullptr;
    QCheckBox *roundTripBox_ = nullptr;
};

} // namespace trelvan
