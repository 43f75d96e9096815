#pragma once

#include "imageio/bitoutputstream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trelvan {

// The GIF primitives over a bit stream: little-endian words, colours, data
// sub-blocks and the LZW-compressed data of one frame.
//
//     VectorSink sink;            // or an FdSink, or writeFileAtomically's sink
//     GIFOutputStream out(sink);
//     gif.write(out);
//     out.flush();
class GIFOutputStream : public BitOutputStream
{
public:
    static constexpr int MAXIMUM_CODE_LENGTH = 12;

    explicit GIFOutputStream(ByteSink &out) : BitOutputStream(out) {}

    // The low 16 bits, low byte first.
    void writeWord(int value);
    // Red, green, blue of 0x00RRGGBB.
    void writeColor(std::uint32_t color);
    // A count byte, then the bytes; at most 255 (more throws std::invalid_argument).
    void writeDataSubBlock(const std::uint8_t *bytes, std::size_t size);
    // The bytes as sub-blocks of 255 and a shorter last one, then the
    // terminator (a sub-block of count 0).
    void writeDataBlock(const std::uint8_t *bytes, std::size_t size);
    // The LZW minimum code size byte and the compressed pixels as a data block.
    // Pixels are colour indexes below 2^bpp (bpp 1..8), row-major; at least
    // one. Throws std::invalid_argument for an empty frame or a bad bpp.
    void writeImageData(const std::vector<std::uint8_t> &pixels, int bpp);
    // The same bytes from codes that compressImageData() made at this bpp.
    void writeCompressedImageData(const std::vector<std::uint8_t> &codes, int bpp);

    // The LZW code stream of a frame's pixels (without the minimum code size
    // byte and without the sub-block framing), into `codes`. Pixels and bpp
    // as for writeImageData, which writes exactly these codes.
    static void compressImageData(const std::vector<std::uint8_t> &pixels, int bpp,
                                  std::vector<std::uint8_t> &codes);

private:
    std::vector<std::uint8_t> mCodes; // compressed codes of one frame; its storage is reused
};

} // namespace trelvan
