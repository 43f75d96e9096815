#include "project/keyframe.h"

#include "imageio/datastream.h"
#include "imageio/resample.h"
#include "project/imageserializer.h"

#include <algorithm>

namespace trelvan {

namespace {

constexpr Pixel kWhite = 0xFFFFFFFFu;
constexpr Pixel kYellow = 0xFFFFFF00u;

Pixel darker(Pixel c)
{
    auto f = [](int v) { return int(v * 0.7); };
    return opaqueRgb(f(redOf(c)), f(greenOf(c)), f(blueOf(c)));
}

Pixel brighter(Pixel c)
{
    auto f = [](int v) { return std::min(255, int(v / 0.7)); };
    return opaqueRgb(f(redOf(c)), f(greenOf(c)), f(blueOf(c)));
}

void putPixel(Image &img, int x, int y, Pixel p)
{
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
        img.setPixel(x, y, p);
}

// Outline through the pixels of the rectangle with corners (x0, y0) and (x1, y1).
void drawOutline(Image &img, int x0, int y0, int x1, int y1, Pixel p)
{
    if (x1 < x0 || y1 < y0)
        return;
    for (int x = x0; x <= x1; ++x) {
        putPixel(img, x, y0, p);
        putPixel(img, x, y1, p);
    }
    for (int y = y0; y <= y1; ++y) {
        putPixel(img, x0, y, p);
        putPixel(img, x1, y, p);
    }
}

} // namespace

KeyFrame::KeyFrame(int width, int height)
{
    point[1] = {width, 0};
    point[2] = {width, height};
    point[3] = {0, height};
}

std::int64_t KeyFrame::scaledWidth() const
{
    return img ? std::int64_t(img->width()) * rate / 1000 : 0;
}

std::int64_t KeyFrame::scaledHeight() const
{
    return img ? std::int64_t(img->height()) * rate / 1000 : 0;
}

void KeyFrame::updateRate(int width, int height)
{
    if (!img) {
        rate = 1000;
        maxOffsetX = 0;
        maxOffsetY = 0;
        return;
    }
    const std::int64_t iw = img->width();
    const std::int64_t ih = img->height();
    // An image narrower than a thousandth of the output gives 0 here; it is
    // treated as 1 so that the scale stays positive and finite.
    const std::int64_t rw = std::max<std::int64_t>(1, iw * 1000 / width);
    const std::int64_t rh = std::max<std::int64_t>(1, ih * 1000 / height);
    rate = 1000;
    if (rw < rh && rw < 1000)
        rate = std::int32_t(1000000 / rw);
    if (rw >= rh && rh < 1000)
        rate = std::int32_t(1000000 / rh);
    maxOffsetX = std::int32_t(iw * rate / 1000 - width);
    maxOffsetY = std::int32_t(ih * rate / 1000 - height);
}

void KeyFrame::updateOffset(int width, int height)
{
    if (!img) {
        offsetX = 0;
        offsetY = 0;
        return;
    }
    offsetX = std::int32_t((scaledWidth() - width) / 2);
    offsetY = std::int32_t((scaledHeight() - height) / 2);
}

void KeyFrame::updateCatalog(int width, int height, Pixel controlColor)
{
    if (!img) {
        catImg.reset();
        return;
    }
    const int iw = img->width();
    const int ih = img->height();
    const double s = iw > ih ? 64.0 / iw : 64.0 / ih;
    // A side that would come out as 0 (a very thin image) is kept at 1.
    const int tw = std::max(1, int(iw * s));
    const int th = std::max(1, int(ih * s));
    Image thumb = scaleImage(*img, tw, th);

    // The output rectangle in thumbnail pixels. Offsets read from a file can
    // put it far outside the int range (|offset| * 64 for a 1-pixel-wide
    // output), so it is computed in 64 bits and cut to the thumbnail.
    auto toThumb = [&](std::int32_t v) {
        return std::int64_t(double((std::int64_t(v) * 1000) / rate) * s);
    };
    const std::int64_t rx = toThumb(offsetX);
    const std::int64_t ry = toThumb(offsetY);
    const std::int64_t rw = toThumb(width);
    const std::int64_t rh = toThumb(height);
    auto pullIn = [](std::int64_t v, int size) { return int(std::clamp<std::int64_t>(v, -1, size)); };
    // Corners just outside the thumbnail draw nothing there, as the far ones did.
    drawOutline(thumb, pullIn(rx + 1, tw), pullIn(ry + 1, th), pullIn(rx + rw - 2, tw),
                pullIn(ry + rh - 2, th), kYellow);

    const Pixel dark = darker(controlColor);
    const Pixel light = brighter(controlColor);
    for (int x = 0; x < tw; ++x)
        putPixel(thumb, x, 0, dark);
    for (int y = 0; y < th; ++y)
        putPixel(thumb, 0, y, dark);
    for (int x = 0; x < tw; ++x)
        putPixel(thumb, x, th - 1, light);
    for (int y = 0; y < th; ++y)
        putPixel(thumb, tw - 1, y, light);
    catImg = std::make_shared<const Image>(std::move(thumb));
    catDrawnFrom = {img, offsetX, offsetY, width, height, controlColor};
}

bool KeyFrame::thumbnailDrawnFrom(const std::shared_ptr<const Image> &image, std::int32_t x,
                                  std::int32_t y, int width, int height, Pixel controlColor) const
{
    const CatalogInputs &d = catDrawnFrom;
    const bool sameImage = !d.image.expired() && !d.image.owner_before(image) &&
                           !image.owner_before(d.image);
    return sameImage && d.offsetX == x && d.offsetY == y && d.width == width && d.height == height &&
           d.controlColor == controlColor;
}

void KeyFrame::deletePoint(int i)
{
    if (i < 0 || i >= TrelvanRSRC::kMaxpoint)
        return;
    std::copy(point.begin() + i + 1, point.end(), point.begin() + i);
}

void KeyFrame::copyFrom(const KeyFrame &source, int width, int height, Pixel controlColor)
{
    if (&source == this)
        return;
    method = source.method;
    nFrame = source.nFrame;
    offsetX = source.offsetX;
    offsetY = source.offsetY;
    reserved1 = source.reserved1;
    reserved2 = source.reserved2;
    reserved3 = source.reserved3;
    point = source.point;
    img = source.img; // immutable: sharing is a copy
    updateRate(width, height);
    // Thumbnails are immutable too; the source's is ours when it was drawn
    // from what we now hold (moving key frames in a project is the usual case).
    if (source.catImg &&
        source.thumbnailDrawnFrom(img, offsetX, offsetY, width, height, controlColor)) {
        catImg = source.catImg;
        catDrawnFrom = source.catDrawnFrom;
    } else {
        updateCatalog(width, height, controlColor);
    }
}

void KeyFrame::setImage(const Image &image, int width, int height, Pixel controlColor)
{
    setImage(image.isNull() ? nullptr : std::make_shared<const Image>(image), width, height,
             controlColor);
}

void KeyFrame::setImage(std::shared_ptr<const Image> image, int width, int height,
                        Pixel controlColor)
{
    img = image && !image->isNull() ? std::move(image) : nullptr;
    updateRate(width, height);
    updateOffset(width, height);
    updateCatalog(width, height, controlColor);
}

void KeyFrame::clearImage()
{
    img.reset();
    catImg.reset();
}

void KeyFrame::drawImage(Image &surface, int zoom, int width, int height) const
{
    if (!img) {
        const int w = std::min<std::int64_t>(surface.width(), std::int64_t(width) * zoom);
        const int h = std::min<std::int64_t>(surface.height(), std::int64_t(height) * zoom);
        for (int y = 0; y < h; ++y)
            std::fill_n(surface.row(y), w, kWhite);
        return;
    }
    const std::int64_t sw = std::int64_t(img->width()) * zoom * rate / 1000;
    const std::int64_t sh = std::int64_t(img->height()) * zoom * rate / 1000;
    const std::int64_t x = -std::int64_t(offsetX) * zoom;
    const std::int64_t y = -std::int64_t(offsetY) * zoom;
    constexpr std::int64_t kLimit = 1 << 30;
    if (sw > kLimit || sh > kLimit || x < -kLimit || y < -kLimit || x > kLimit || y > kLimit)
        return;
    drawScaled(surface, *img, int(x), int(y), int(sw), int(sh));
}

Image KeyFrame::placedImage(int width, int height) const
{
    Image out(width, height, kWhite);
    if (!img)
        return out;
    drawImage(out, 1, width, height);
    for (std::size_t i = 0; i < out.pixelCount(); ++i) {
        const Pixel p = out.data()[i];
        const unsigned a = p >> 24;
        if (a == 255)
            continue;
        auto over = [a](int c) { return int((c * a + 255 * (255 - a) + 127) / 255); };
        out.data()[i] = opaqueRgb(over(redOf(p)), over(greenOf(p)), over(blueOf(p)));
    }
    return out;
}

void KeyFrame::read(DataInput &in, int nPoint, int width, int height, Pixel controlColor,
                    Thumbnails thumbnails)
{
    method = in.readInt();
    nFrame = in.readInt();
    offsetX = in.readInt();
    offsetY = in.readInt();
    reserved1 = in.readInt();
    reserved2 = in.readInt();
    reserved3 = in.readInt();
    for (int i = 0; i < nPoint; ++i) {
        point[i].x = in.readInt();
        point[i].y = in.readInt();
    }
    img = ImageSerializer::read(in);
    updateRate(width, height);
    if (thumbnails == Thumbnails::Draw)
        updateCatalog(width, height, controlColor);
}

void KeyFrame::write(DataOutput &out, int nPoint) const
{
    out.writeInt(method);
    out.writeInt(nFrame);
    out.writeInt(offsetX);
    out.writeInt(offsetY);
    out.writeInt(reserved1);
    out.writeInt(reserved2);
    out.writeInt(reserved3);
    for (int i = 0; i < nPoint; ++i) {
        out.writeInt(point[i].x);
        out.writeInt(point[i].y);
    }
    ImageSerializer::write(out, img.get());
}

} // namespace trelvan
