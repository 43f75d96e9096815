#include "editor/resultwindowplacement.h"

#include "dialogs/dialogplacement.h"

#include <QWidget>

#include <algorithm>

namespace trelvan {

QRect resultWindowGeometry(QSize image, QSize screen)
{
    const int width = std::min(image.width() + 30, screen.width());
    const int height = std::min(image.height() + 50, screen.height() - 30);
    const int x = (screen.width() - width) / 2;
    const int y = (screen.height() - 30 - height) / 2;
    return {x, y, width, height};
}

void placeResultWindow(QWidget &window, QSize image)
{
    const QRect area = screenArea(window);
    if (area.isEmpty())
        return;
    const QRect place = resultWindowGeometry(image, area.size());
    window.resize(place.size());
    window.move(area.topLeft() + place.topLeft());
}

} // namespace trelvan
