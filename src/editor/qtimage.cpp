#include "editor/qtimage.h"

#include <cstring>

namespace trelvan {

QImage toQImage(const Image &image)
{
    if (image.isNull())
        return {};
    QImage out(image.width(), image.height(), QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    const std::size_t rowBytes = std::size_t(image.width()) * sizeof(Pixel);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.scanLine(y), image.row(y), rowBytes);
    return out;
}

} // namespace trelvan
