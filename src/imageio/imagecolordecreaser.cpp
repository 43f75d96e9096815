#include "imageio/imagecolordecreaser.h"

#include <array>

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

struct Level
{
    int base; // the level at or below c
    int t;    // 1..16, growing with the distance of c above base
};

constexpr std::array<Level, 256> makeLevels()
{
    std::array<Level, 256> levels{};
    for (int c = 0; c < 256; ++c)
        levels[std::size_t(c)] = {(c / 51) * 51, ((c % 51) * 16) / 51 + 1};
    return levels;
}

constexpr std::array<Level, 256> kLevels = makeLevels();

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
    // once and the per-value division replaced by a table.
    for (int y = 0; y < height; ++y) {
        int thresholds[4][3];
        for (int j = 0; j < 4; ++j)
            for (int ch = 0; ch < 3; ++ch)
                thresholds[j][ch] = threshold(y, j, ch);
        const Pixel *src = srcImage.row(y);
        Pixel *dst = dstImage.row(y);
        for (int x = 0; x < width; ++x) {
            const int *m = thresholds[x & 3];
            const Pixel p = src[x];
            const Level &b = kLevels[p & 0xFF];
            const Level &g = kLevels[(p >> 8) & 0xFF];
            const Level &r = kLevels[(p >> 16) & 0xFF];
            const int blue = m[0] < b.t ? b.base + 51 : b.base;
            const int green = m[1] < g.t ? g.base + 51 : g.base;
            const int red = m[2] < r.t ? r.base + 51 : r.base;
            dst[x] = Pixel(blue + green * 256 + red * 65536);
        }
    }
}

} // namespace trelvan
