#pragma once

#include "imageio/image.h"

namespace trelvan {

// Scaling of images, exact in integer arithmetic so that every machine gives
// the same pixels. Each axis is filtered on its own:
//  - enlarging (or keeping) an axis: bilinear interpolation between the two
//    source pixels around the destination pixel's centre, edges clamped;
//  - reducing an axis: an area average (box filter) of every source pixel the
//    destination pixel covers, weighted by the covered fraction.
// Weights are fixed-point with 14 fractional bits; all four channels
// (alpha included) are filtered alike.

// Draws `src`, scaled to scaledWidth × scaledHeight, with its top-left corner at
// (x, y) of `dst`. Only the part inside `dst` is computed and written.
void drawScaled(Image &dst, const Image &src, int x, int y, int scaledWidth, int scaledHeight);

// `src` scaled to width × height.
Image scaleImage(const Image &src, int width, int height);

} // namespace trelvan
