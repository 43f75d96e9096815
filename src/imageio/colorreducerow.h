#pragma once

#include "imageio/image.h"

#include <cstdint>

namespace trelvan {

// One row of the ordered-dither colour reduction. `thresholds` holds, for the
// row's four column phases, the blue, green and red thresholds and 255 for
// alpha: 16 bytes, the pixels' own byte order. Each channel c becomes
// (c / 51) × 51, plus 51 where its threshold is below (c mod 51) × 16 / 51 + 1;
// alpha becomes 0. Vectorised, with exactly that integer arithmetic.
void reduceColorRow(const Pixel *src, Pixel *dst, int width, const std::uint8_t thresholds[16]);

} // namespace trelvan
