#include "dialogs/qtimage.h"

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

Image fromQImage(const QImage &source)
{
    // Format_RGB32 stores every pixel as 0xFFRRGGBB.
    const QImage argb = source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_ARGB32)
                                                 : source.convertToFormat(QImage::Format_RGB32);
    Image out = Image::uninitialized(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(out.row(y), argb.constScanLine(y), std::size_t(argb.width()) * sizeof(Pixel));
    return out;
}

} // namespace trelvan
