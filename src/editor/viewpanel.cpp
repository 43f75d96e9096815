#include "editor/viewpanel.h"

#include "editor/viewwindow.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace trelvan {

ViewPanel::ViewPanel(ViewWindow *window, QImage image) : window(window), image(std::move(image))
{
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::lightGray);
    setPalette(ground);
    setAutoFillBackground(true);
    setMinimumSize(sizeHint());
}

QSize ViewPanel::sizeHint() const
{
    if (image.isNull())
        return {400, 400};
    return image.size() * zoom;
}

void ViewPanel::releaseImage()
{
    image = QImage();
    setMinimumSize(sizeHint());
    update();
}

void ViewPanel::setZoom(int newZoom)
{
    zoom = std::clamp(newZoom, 1, MAXZOOM);
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QPoint ViewPanel::imageOrigin(QSize viewport) const
{
    const int x = (viewport.width() - image.width() * zoom) / 2;
    const int y = (viewport.height() - image.height() * zoom) / 2;
    return {std::max(x, 0), std::max(y, 0)};
}

QSize ViewPanel::viewportSize() const
{
    return parentWidget() ? parentWidget()->size() : size();
}

void ViewPanel::paintEvent(QPaintEvent *)
{
    if (image.isNull())
        return;
    QPainter p(this);
    const QPoint origin = imageOrigin(viewportSize());
    p.drawImage(QRect(origin, image.size() * zoom), image);
}

void ViewPanel::mousePressEvent(QMouseEvent *)
{
    window->updateMenus();
}

void ViewPanel::mouseReleaseEvent(QMouseEvent *)
{
    window->updateMenus();
}

void ViewPanel::contextMenuEvent(QContextMenuEvent *event)
{
    window->updateMenus();
    window->popup->popup(event->globalPos());
}

} // namespace trelvan
