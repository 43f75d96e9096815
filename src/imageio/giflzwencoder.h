#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trelvan {

// The LZW code stream of one GIF frame, as GIF's variable-length-code LZW
// writes it: a clear code first, the table reset with a clear code whenever
// it reaches 4096 codes, the end code last, codes packed least significant
// bit first. The bytes are those of the encoder built on LZWStringTable
// (compressImageDataWithStringTable below), which the tests hold it to; only
// the lookup differs: a larger table probed linearly, so that a pixel costs
// one or two cache-resident probes.
class GifLzwEncoder
{
public:
    // `rootSize` 2..8; pixels are values below 2^rootSize; at least one pixel.
    // The codes replace the contents of `out`.
    static void encode(const std::uint8_t *pixels, std::size_t count, int rootSize,
                       std::vector<std::uint8_t> &out);
};

// The same code stream from LZWStringTable, the plain table that GIF
// encoders have long used; kept as the reference for GifLzwEncoder.
void compressImageDataWithStringTable(const std::uint8_t *pixels, std::size_t count, int rootSize,
                                      std::vector<std::uint8_t> &out);

} // namespace trelvan
