#pragma once

#include "imageio/image.h"

namespace trelvan {

// Reduces an image to the fixed palette of 6 levels per channel
// (0, 51, 102, 153, 204, 255; 216 colours) with a 4 × 4 ordered dither, so that
// every frame of a GIF animation fits one shared colour table.
//
//     const Image &reduced = ImageColorDecreaser(frame).dstImage;
//
// The result has the source's size; its alpha bytes are 0 (the GIF writer
// ignores alpha).
class ImageColorDecreaser
{
public:
    // Reduces at once.
    explicit ImageColorDecreaser(const Image &srcImage);
    // Reduces nothing yet: call decrease() for each image. A reducer kept for
    // a run of frames of one size reuses its result's memory.
    ImageColorDecreaser() = default;

    // Reduces the image into dstImage.
    void decrease(const Image &srcImage);

    // The reduced value of channel value c (0..255) at row y, column x;
    // channel 0 is blue, 1 green, 2 red.
    static int dec(int c, int y, int x, int channel);
    // a - (a / b) × b, division truncated toward zero.
    static int mod(int a, int b) { return a - (a / b) * b; }

    // The dither thresholds, read as a 4 × 4 matrix row by row.
    static constexpr int mtx[16] = {1, 13, 3, 16, 11, 5, 10, 7, 4, 15, 2, 14, 9, 8, 12, 6};

    Image dstImage;
};

} // namespace trelvan
