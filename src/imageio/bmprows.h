#pragma once

#include "imageio/image.h"

#include <array>
#include <cstdint>

namespace trelvan {

// Shared by the BMP readers and writers: colour table entries and pixel rows.

// A 256-entry colour table. Entries that the bitmap does not define are
// opaque black, so that any 8-bit index is safe to look up.
using BmpPalette = std::array<Pixel, 256>;

// A colour table entry or 24-bit pixel: blue, green, red.
inline Pixel bmpColor(const std::uint8_t *bgr)
{
    return kOpaque | (Pixel(bgr[2]) << 16) | (Pixel(bgr[1]) << 8) | Pixel(bgr[0]);
}

// Fills a palette from `count` 4-byte entries (blue, green, red, reserved);
// entries past 256 cannot be indexed and are ignored.
void fillBmpPalette(BmpPalette &palette, const std::uint8_t *entries, std::int64_t count);

// Decodes the first `width` pixels of one stored row of 1, 4, 8 or 24 bits.
void decodeBmpRow(const std::uint8_t *row, int width, int bitCount, const BmpPalette &palette,
                  Pixel *out);

// Decodes every row of `out` from `data`, rows `rowLength` bytes apart and
// stored bottom-up unless `topDown`.
void decodeBmpRows(const std::uint8_t *data, std::int64_t rowLength, int bitCount, bool topDown,
                   const BmpPalette &palette, Image &out);

// Stores `width` pixels as 24-bit blue, green, red.
void encodeBmpRow24(const Pixel *src, int width, std::uint8_t *dst);

} // namespace trelvan
