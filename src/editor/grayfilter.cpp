#include "editor/grayfilter.h"

#include <algorithm>
#include <cmath>

namespace trelvan {

Pixel GrayFilter::filterRGB(int, int, Pixel pixel) const
{
    if (pixel == ignore)
        return pixel;
    const int a = (redOf(pixel) + greenOf(pixel) + blueOf(pixel)) / 3;
    // Halves round up, as floor(v + 0.5) does.
    const int v = int(std::floor((a - 192) * weight + 192 + 0.5));
    const Pixel level = Pixel(std::clamp(v, 0, 255));
    return (pixel & 0xFF000000u) | (level << 16) | (level << 8) | level;
}

QImage GrayFilter::filter(const QImage &image) const
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<Pixel *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = filterRGB(x, y, row[x]);
    }
    return out;
}

} // namespace trelvan
