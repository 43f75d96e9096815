#include "editor/viewpanel2.h"

#include "editor/controlcolor.h"

#include <QMovie>
#include <QPainter>

#include <algorithm>

namespace trelvan {

ViewPanel2::ViewPanel2(QMovie *movie, QWidget *parent) : QWidget(parent), movie(movie)
{
    QPalette ground = palette();
    ground.setColor(QPalette::Window, controlColor(this));
    setPalette(ground);
    setAutoFillBackground(true);
    if (movie != nullptr)
        connect(movie, &QMovie::frameChanged, this, [this] { update(); });
    setMinimumSize(sizeHint());
}

QSize ViewPanel2::imageSize() const
{
    if (movie == nullptr || !movie->isValid())
        return {};
    return movie->frameRect().size();
}

QSize ViewPanel2::sizeHint() const
{
    const QSize size = imageSize();
    return size.isEmpty() ? QSize(400, 400) : size;
}

void ViewPanel2::releaseImage()
{
    if (movie != nullptr)
        disconnect(movie, nullptr, this, nullptr);
    movie = nullptr;
    update();
}

void ViewPanel2::paintEvent(QPaintEvent *)
{
    if (imageSize().isEmpty())
        return;
    const QPixmap picture = movie->currentPixmap();
    const QSize viewport = parentWidget() ? parentWidget()->size() : size();
    const int x = std::max((viewport.width() - picture.width()) / 2, 0);
    const int y = std::max((viewport.height() - picture.height()) / 2, 0);
    QPainter(this).drawPixmap(x, y, picture);
}

} // namespace trelvan
