#pragma once

#include "imageio/bytestream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trelvan {

// Packs bit fields into bytes, least significant bit first, as GIF stores both
// its packed fields and its compressed codes. Bytes are collected and handed to
// the sink in large pieces: call flush() once, at the end of the stream.
class BitOutputStream
{
public:
    explicit BitOutputStream(ByteSink &out) : mOut(out) { mBuffer.reserve(kChunk); }
    virtual ~BitOutputStream() = default;
    BitOutputStream(const BitOutputStream &) = delete;
    BitOutputStream &operator=(const BitOutputStream &) = delete;

    // Appends the low n bits of value (n from 1 to 32); value must fit in n bits.
    void writeBits(std::uint32_t value, int n)
    {
        std::uint64_t v = value;
        if (numCachedBits > 0 && numCachedBits + n >= 8) {
            putByte(std::uint8_t((cachedBits | (v << numCachedBits)) & 0xFF));
            v >>= 8 - numCachedBits;
            n -= 8 - numCachedBits;
            cachedBits = 0;
            numCachedBits = 0;
        }
        while (n >= 8) {
            putByte(std::uint8_t(v & 0xFF));
            v >>= 8;
            n -= 8;
        }
        if (n > 0) {
            cachedBits = int((cachedBits | (v << numCachedBits)) & 0xFF);
            numCachedBits += n;
        }
    }
    void writeBit(int bit) { writeBits(std::uint32_t(bit), 1); }
    void write(int b) { writeBits(std::uint32_t(b) & 0xFF, 8); }
    // Bytes in order; the same as write() for each, faster when byte-aligned.
    void writeBytes(const std::uint8_t *data, std::size_t size);

    // Writes pending bits as one more byte (higher bits 0) and passes everything
    // on to the sink. Pending bits are not cleared: call it only at the end.
    void flush();

    int cachedBits = 0;
    int numCachedBits = 0;

private:
    static constexpr std::size_t kChunk = 64 * 1024;
    void putByte(std::uint8_t b)
    {
        mBuffer.push_back(b);
        if (mBuffer.size() == kChunk)
            drain();
    }
    void drain();

    ByteSink &mOut;
    std::vector<std::uint8_t> mBuffer;
};

} // namespace trelvan
