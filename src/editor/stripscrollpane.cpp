#include "editor/stripscrollpane.h"

#include <QScrollBar>

namespace trelvan {

StripScrollPane::StripScrollPane(Qt::ScrollBarPolicy policy, QWidget *parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    setFixedHeight(paneHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int StripScrollPane::paneHeight() const
{
    return 96 + horizontalScrollBar()->sizeHint().height() + 5 + 6;
}

QSize StripScrollPane::sizeHint() const
{
    return {512, paneHeight()};
}

QSize StripScrollPane::minimumSizeHint() const
{
    return {64, paneHeight()};
}

} // namespace trelvan
