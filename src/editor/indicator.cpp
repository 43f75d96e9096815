#include "editor/indicator.h"

#include "editor/bevel.h"
#include "editor/controlcolor.h"

#include <QPainter>

namespace trelvan {

Indicator::Indicator(QWidget *parent) : QWidget(parent)
{
    // The strip stretches with its grid cell but keeps its height.
    setFixedHeight(3);
    setMinimumWidth(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Indicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), controlColor(this));
    fillBevel(p, 0, 0, width() - 1, height() - 1, selected ? QColor(Qt::red) : controlColor(this),
              true);
}

} // namespace trelvan
