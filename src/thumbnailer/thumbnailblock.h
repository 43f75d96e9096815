#pragma once

#include "imageio/image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trelvan {

// The pixel block of a catalogue entry: 15-bit colours (0RRRRRGG GGGBBBBB,
// high byte first), runs of 2 to 254 equal pixels as 0xAA, count, colour, and
// the end mark 0xAA 0xFF.

// Encodes every pixel of `thumb`, rows from the top; at most 2 × pixels + 2 bytes.
std::vector<std::uint8_t> encodeThumbnail(const Image &thumb);

// Decodes a block into a width × height image; pixels the block leaves out
// stay 0, pixels beyond width × height are ignored. Throws IOError when the
// block gives more than 10000 pixels or the size is not that of a thumbnail.
Image decodeThumbnail(int width, int height, const std::uint8_t *block, std::size_t size);

} // namespace trelvan
