#include "imageio/imagecolordecreaser.h"

#include "imageio/colorreducerow.h"

#include <cstdint>

namespace trelvan {

namespace {

// The matrix entry for a channel at row y, column x: blue reads M[j][i],
// green M[j][3 - i] and red M[3 - j][i], with i = y mod 4 and j = x mod 4.
int threshold(int y, int x, int channel)
{
    const int i = ImageColorDecreaser::mod(y, 4);
    const int j = ImageColorDecreaser::mod(x, 4);
    switch (channel) {
    case 0:
        return ImageColorDecreaser::mtx[j * 4 + i];
    case 1:
        return ImageColorDecreaser::mtx[j * 4 + (3 - i)];
    default:
        return ImageColorDecreaser::mtx[(3 - j) * 4 + i];
    }
}

} // namespace

ImageColorDecreaser::ImageColorDecreaser(const Image &srcImage)
{
    decrease(srcImage);
}

int ImageColorDecreaser::dec(int c, int y, int x, int channel)
{
    const int base = (c / 51) * 51;
    const int t = (mod(c, 51) * 16) / 51 + 1;
    return threshold(y, x, channel) < t ? base + 51 : base;
}

void ImageColorDecreaser::decrease(const Image &srcImage)
{
    const int width = srcImage.width();
    const int height = srcImage.height();
    if (dstImage.width() != width || dstImage.height() != height)
        dstImage = Image::uninitialized(width, height); // every pixel is written below
    // The same arithmetic as dec(), with the thresholds of one row looked up
    // once, in the pixels' byte order (blue, green, red, alpha).
    for (int y = 0; y < height; ++y) {
        std::uint8_t thresholds[16];
        for (int j = 0; j < 4; ++j) {
            for (int ch = 0; ch < 3; ++ch)
                thresholds[4 * j + ch] = std::uint8_t(threshold(y, j, ch));
            thresholds[4 * j + 3] = 255;
        }
        reduceColorRow(srcImage.row(y), dstImage.row(y), width, thresholds);
    }
}

} // namespace trelvan
