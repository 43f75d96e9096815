#pragma once

#include "imageio/image.h"

#include <cstddef>
#include <cstdint>

namespace trelvan {

// Packed 8-bit R, G, B triples to opaque pixels and back: the layout of the
// project file's image blocks. Vectorised; results equal the plain loops.
void rgbToPixels(const std::uint8_t *rgb, Pixel *out, std::size_t count);
void pixelsToRgb(const Pixel *pixels, std::uint8_t *rgb, std::size_t count);

} // namespace trelvan
