#pragma once

#include "imageio/image.h"

#include <QImage>

namespace trelvan {

// The core's 0xAARRGGBB pixels are exactly QImage::Format_ARGB32.
QImage toQImage(const Image &image);

} // namespace trelvan
