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

} // namespace trelvan
