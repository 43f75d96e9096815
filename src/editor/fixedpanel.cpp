#include "editor/fixedpanel.h"

#include "editor/bevel.h"
#include "editor/controlcolor.h"

#include <QPainter>

namespace trelvan {

FixedPanel::FixedPanel(int width, int height, bool emboss, QWidget *parent)
    : QWidget(parent), width(width), height(height), emboss(emboss)
{
    setMinimumSize(width, height);
    setMaximumSize(width, height);
}

void FixedPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor c = controlColor(this);
    const int w = QWidget::width();
    const int h = QWidget::height();
    p.fillRect(rect(), c);
    if (emboss)
        fillBevel(p, 0, 0, w - 1, h - 1, c, false);
    else
        p.fillRect(0, 0, w - 1, h - 1, c);
}

} // namespace trelvan
