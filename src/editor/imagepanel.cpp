#include "editor/imagepanel.h"

#include "editor/controlcolor.h"
#include "editor/qtimage.h"
#include "editor/editingcontext.h"
#include "editor/editorstate.h"
#include "imageio/resample.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <cmath>

namespace trelvan {

namespace {

// The panel draws the placed image into a picture of at most this many
// pixels and lets the painter magnify it: a large project at zoom 4 never
// needs a sixteen-fold picture in memory.
constexpr std::int64_t kMaxPicturePixels = std::int64_t(4096) * 4096;

// Positions and offsets come from project files and may be anywhere in the
// 32-bit range; scaled, they are clamped far outside any panel rather than
// overflowing the painter's int coordinates.
constexpr double kFarAway = double(1 << 30);

int farClamped(double v)
{
    return int(std::clamp(v, -kFarAway, kFarAway));
}

} // namespace

ImagePanel::ImagePanel(EditingContext &context, int which, QMenu *popup)
    : QWidget(nullptr), context(context), which(which), popup(popup)
{
    setAutoFillBackground(false);
}

const EditorState &ImagePanel::state() const
{
    return std::as_const(context).editorState();
}

QSize ImagePanel::sizeHint() const
{
    const Workset *ws = state().project();
    if (!ws)
        return {128, 128};
    return {ws->width * state().zoom() + 30, ws->height * state().zoom() + 30};
}

void ImagePanel::clear()
{
    update();
}

bool ImagePanel::PictureSource::sameAs(const PictureSource &other) const
{
    const bool sameImage = image.expired() == other.image.expired() &&
                           !image.owner_before(other.image) && !other.image.owner_before(image);
    return sameImage && hasFrame == other.hasFrame && offsetX == other.offsetX &&
           offsetY == other.offsetY && rate == other.rate && width == other.width &&
           height == other.height && zoom == other.zoom;
}

ImagePanel::PictureSource ImagePanel::currentSource() const
{
    const Workset &ws = *state().project();
    PictureSource source;
    source.width = ws.width;
    source.height = ws.height;
    source.zoom = state().zoom();
    const int k = state().keyFrameOf(which);
    if (k < 0 || k >= ws.nKFrame || !ws.kf[std::size_t(k)])
        return source;
    const KeyFrame &frame = ws.frame(k);
    source.hasFrame = true;
    source.image = frame.img;
    source.offsetX = frame.offsetX;
    source.offsetY = frame.offsetY;
    source.rate = frame.rate;
    return source;
}

const QImage &ImagePanel::placedPicture()
{
    PictureSource source = currentSource();
    if (pictureValid && source.sameAs(pictureSource))
        return picture;
    pictureValid = true;
    pictureSource = std::move(source);
    picture = QImage();
    const Workset &ws = *state().project();
    const int k = state().keyFrameOf(which);
    const int zoom = state().zoom();
    if (!pictureSource.hasFrame)
        return picture;
    const KeyFrame &frame = ws.frame(k);
    const std::int64_t zoomedPixels = std::int64_t(ws.width) * ws.height * zoom * zoom;
    if (zoomedPixels <= kMaxPicturePixels) {
        Image surface(ws.width * zoom, ws.height * zoom, 0xFFFFFFFFu);
        frame.drawImage(surface, zoom, ws.width, ws.height);
        picture = toQImage(surface);
        return picture;
    }
    // Picture pixels per output pixel, below the zoom.
    const double f = std::sqrt(double(kMaxPicturePixels) / (double(ws.width) * ws.height));
    Image surface(std::max(1, int(ws.width * f)), std::max(1, int(ws.height * f)), 0xFFFFFFFFu);
    if (frame.img) {
        auto scaled = [f](double v) { return int(std::clamp(v * f, 1.0, kFarAway)); };
        drawScaled(surface, *frame.img, farClamped(-double(frame.offsetX) * f),
                   farClamped(-double(frame.offsetY) * f), scaled(double(frame.scaledWidth())),
                   scaled(double(frame.scaledHeight())));
    }
    picture = toQImage(surface);
    return picture;
}

void ImagePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), controlColor(this));
    if (!state().hasProject()) {
        p.fillRect(0, 0, 128, 128, Qt::white);
        return;
    }
    const Workset &ws = *state().project();
    const int zoom = state().zoom();
    const int k = state().keyFrameOf(which);
    p.setClipRect(0, 0, ws.width * zoom + 1, ws.height * zoom + 1);

    const QImage &pic = placedPicture();
    if (!pic.isNull())
        p.drawImage(QRect(0, 0, ws.width * zoom, ws.height * zoom), pic);

    const QString label = QStringLiteral("#%1").arg(k + 1);
    p.setPen(Qt::white);
    p.drawText(4, 17, label);
    p.setPen(Qt::red);
    p.drawText(3, 16, label);

    if (k < 0 || k >= ws.nKFrame)
        return;
    if (state().mode() == kBoundaryMode)
        for (int b = 0; b < ws.nBound; ++b)
            drawBoundary(p, b);
    if (state().mode() != kImageMode)
        for (int i = 0; i < ws.nPoint; ++i)
            drawPoint(p, i);
}

void ImagePanel::drawPoint(QPainter &p, int index)
{
    const Workset &ws = *state().project();
    const Point pt = ws.frame(state().keyFrameOf(which)).point[index];
    const int cx = farClamped(double(pt.x) * state().zoom());
    const int cy = farClamped(double(pt.y) * state().zoom());
    const bool current = index == state().currentPoint();
    p.fillRect(cx - 2, cy - 2, 5, 5, current ? Qt::yellow : Qt::red);
    p.fillRect(cx - 1, cy - 1, 3, 3, current ? Qt::blue : Qt::green);
}

void ImagePanel::updateAround(const Point &a, const Point &b)
{
    const double z = state().zoom();
    const QRectF around(QPointF(std::min(a.x, b.x) * z - 5, std::min(a.y, b.y) * z - 5),
                        QPointF(std::max(a.x, b.x) * z + 5, std::max(a.y, b.y) * z + 5));
    const QRectF visible = around & QRectF(rect());
    if (!visible.isEmpty())
        update(visible.toAlignedRect());
}

void ImagePanel::drawBoundary(QPainter &p, int index)
{
    const Workset &ws = *state().project();
    const KeyFrame &frame = ws.frame(state().keyFrameOf(which));
    const Point a = frame.point[ws.boundStart[index]];
    const Point b = frame.point[ws.boundEnd[index]];
    p.setPen(index == state().currentBoundary() ? Qt::cyan : Qt::magenta);
    const double z = state().zoom();
    p.drawLine(QLineF(a.x * z, a.y * z, b.x * z, b.y * z));
}

void ImagePanel::mousePressEvent(QMouseEvent *)
{
    context.updateMenus();
}

void ImagePanel::mouseReleaseEvent(QMouseEvent *)
{
    context.updateMenus();
    context.select(which);
    context.updateMenus();
}

void ImagePanel::contextMenuEvent(QContextMenuEvent *event)
{
    context.updateMenus();
    if (popup)
        popup->popup(event->globalPos());
}

} // namespace trelvan
