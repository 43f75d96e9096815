#include "dialogs/fixedscrollbar.h"

#include <QLabel>

namespace trelvan {

FixedScrollbar::FixedScrollbar(int initialValue, QLabel *valueLabel, QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    constexpr int kMaximum = 100;
    constexpr int kVisible = 10;
    setRange(0, kMaximum - kVisible);
    setPageStep(kVisible);
    setSingleStep(10);
    setFixedSize(120, 16);
    setValue(initialValue);
    valueLabel->setText(QString::number(value()));
    connect(this, &QScrollBar::valueChanged, valueLabel,
            [valueLabel](int v) { valueLabel->setText(QString::number(v)); });
}

} // namespace trelvan
