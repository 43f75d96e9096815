#include "editor/scrollpanef.h"

#include <QScrollBar>

namespace trelvan {

ScrollPanef::ScrollPanef(Qt::ScrollBarPolicy policy, QWidget *parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    setFixedHeight(paneHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int ScrollPanef::paneHeight() const
{
    return 96 + horizontalScrollBar()->sizeHint().height() + 5 + 6;
}

QSize ScrollPanef::sizeHint() const
{
    return {512, paneHeight()};
}

QSize ScrollPanef::minimumSizeHint() const
{
    return {64, paneHeight()};
}

} // namespace trelvan
