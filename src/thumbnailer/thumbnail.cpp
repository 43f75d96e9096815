#include "thumbnailer/thumbnail.h"

#include "imageio/resample.h"
#include "thumbnailer/imageload.h"
#include "thumbnailer/ivcommon.h"

#include <algorithm>

namespace trelvan {

namespace {

constexpr int kFillGrey = 192;
constexpr Pixel kFill = opaqueRgb(kFillGrey, kFillGrey, kFillGrey);
constexpr Pixel kFrameDark = opaqueRgb(134, 134, 134);
constexpr Pixel kFrameLight = opaqueRgb(255, 255, 255);

bool isOpaque(const Image &image)
{
    const Pixel *p = image.data();
    for (std::size_t i = 0, n = image.pixelCount(); i < n; ++i) {
        if ((p[i] >> 24) != 0xFF)
            return false;
    }
    return true;
}

// Alpha-weighted colours, so that averaging lets transparent pixels add
// nothing to their neighbours' colour.
void premultiply(Image &image)
{
    Pixel *p = image.data();
    for (std::size_t i = 0, n = image.pixelCount(); i < n; ++i) {
        const unsigned a = p[i] >> 24;
        const unsigned r = (unsigned(redOf(p[i])) * a + 127) / 255;
        const unsigned g = (unsigned(greenOf(p[i])) * a + 127) / 255;
        const unsigned b = (unsigned(blueOf(p[i])) * a + 127) / 255;
        p[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

// Premultiplied pixels laid over the grey fill.
void overFill(Image &image)
{
    Pixel *p = image.data();
    for (std::size_t i = 0, n = image.pixelCount(); i < n; ++i) {
        const unsigned rest = 255 - (p[i] >> 24);
        const auto channel = [rest](int c) {
            return std::min(255u, unsigned(c) + (unsigned(kFillGrey) * rest + 127) / 255);
        };
        p[i] = opaqueRgb(int(channel(redOf(p[i]))), int(channel(greenOf(p[i]))),
                         int(channel(blueOf(p[i]))));
    }
}

void drawFrame(Image &thumb)
{
    const int w = thumb.width();
    const int h = thumb.height();
    for (int y = 0; y < h; ++y)
        thumb.setPixel(0, y, kFrameDark);
    for (int x = 1; x <= w - 2; ++x)
        thumb.setPixel(x, 0, kFrameDark);
    for (int x = 1; x <= w - 1; ++x)
        thumb.setPixel(x, h - 1, kFrameLight);
    for (int y = 0; y <= h - 2; ++y)
        thumb.setPixel(w - 1, y, kFrameLight);
}

} // namespace

ThumbnailSize thumbnailSize(int width, int height)
{
    ThumbnailSize size{width, height, false};
    const double s = width > height ? double(ivCommon::kThumbSide) / width
                                    : double(ivCommon::kThumbSide) / height;
    if (s < 1.0) {
        // Truncated products, as 161 × (100.0 / 161) gives 99; an unreadable
        // picture (-1 × -1) has s = -100 and becomes 100 × 100.
        size.width = int(width * s);
        size.height = int(height * s);
        size.reduced = true;
    }
    // A side of 0 (a picture of 1000 × 5, or one without pixels) becomes 1.
    size.width = std::max(size.width, 1);
    size.height = std::max(size.height, 1);
    return size;
}

Image makeThumbnail(const LoadedImage &picture)
{
    const ThumbnailSize size = thumbnailSize(picture.width, picture.height);
    Image thumb;
    if (!picture.decoded() || picture.pixels.isNull()) {
        thumb = Image(size.width, size.height, kFill);
    } else if (isOpaque(picture.pixels)) {
        thumb = scaleImage(picture.pixels, size.width, size.height);
    } else {
        Image source = picture.pixels;
        premultiply(source);
        thumb = scaleImage(source, size.width, size.height);
        overFill(thumb);
    }
    if (size.reduced)
        drawFrame(thumb);
    return thumb;
}

} // namespace trelvan
