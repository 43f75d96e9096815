#include "imageio/bmprows.h"

#include <algorithm>

namespace trelvan {

void fillBmpPalette(BmpPalette &palette, const std::uint8_t *entries, std::int64_t count)
{
    palette.fill(kOpaque);
    const std::int64_t n = std::min<std::int64_t>(count, 256);
    for (std::int64_t i = 0; i < n; ++i)
        palette[std::size_t(i)] = bmpColor(entries + 4 * i);
}

void decodeBmpRow(const std::uint8_t *row, int width, int bitCount, const BmpPalette &palette,
                  Pixel *out)
{
    switch (bitCount) {
    case 1:
        for (int x = 0; x < width; ++x)
            out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            out[x] = palette[(x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F];
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = palette[row[x]];
        break;
    case 24:
        for (int x = 0; x < width; ++x)
            out[x] = bmpColor(row + 3 * x);
        break;
    default:
        break;
    }
}

void decodeBmpRows(const std::uint8_t *data, std::int64_t rowLength, int bitCount, bool topDown,
                   const BmpPalette &palette, Image &out)
{
    const int height = out.height();
    for (int r = 0; r < height; ++r) {
        const int y = topDown ? r : height - 1 - r;
        decodeBmpRow(data + std::size_t(r) * std::size_t(rowLength), out.width(), bitCount, palette,
                     out.row(y));
    }
}

void encodeBmpRow24(const Pixel *src, int width, std::uint8_t *dst)
{
    for (int x = 0; x < width; ++x) {
        const Pixel p = src[x];
        *dst++ = std::uint8_t(p);
        *dst++ = std::uint8_t(p >> 8);
        *dst++ = std::uint8_t(p >> 16);
    }
}

} // namespace trelvan
