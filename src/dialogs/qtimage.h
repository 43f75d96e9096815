#pragma once

#include "imageio/image.h"

#include <QImage>

namespace trelvan {

// The core's 0xAARRGGBB pixels are exactly QImage::Format_ARGB32.
QImage toQImage(const Image &image);
// A Qt image as core pixels; pictures without alpha come out opaque.
Image fromQImage(const QImage &image);

} // namespace trelvan
