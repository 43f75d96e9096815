#pragma once

#include <QScrollBar>

class QLabel;

namespace trelvan {

// The dialogs' fixed-size horizontal slider: 120 by 16 pixels, values 0 to 90
// (a range of 100 less a visible amount of 10), arrow and page steps of 10.
// A value label, wherever the dialog puts it, shows the value as decimal text
// and follows every change.
class FixedScrollbar : public QScrollBar
{
    Q_OBJECT

public:
    FixedScrollbar(int initialValue, QLabel *valueLabel, QWidget *parent = nullptr);
};

// One type per use, all alike: the AVI compression quality (75), the JPEG
// quality of still files (80) and the preview point (50).
using Scrollbar1 = FixedScrollbar;
using Scrollbar2 = FixedScrollbar;
using Scrollbar3 = FixedScrollbar;

} // namespace trelvan
