#include "editor/controlcolor.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace trelvan {

QColor controlColor(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return palette.color(QPalette::Window);
}

Pixel controlPixel(const QWidget *widget)
{
    return Pixel(controlColor(widget).rgb()) | kOpaque;
}

} // namespace trelvan
