#include "imageio/bitoutputstream.h"

namespace trelvan {

void BitOutputStream::writeBytes(const std::uint8_t *data, std::size_t size)
{
    if (numCachedBits != 0) {
        for (std::size_t i = 0; i < size; ++i)
            write(data[i]);
        return;
    }
    while (size > 0) {
        const std::size_t room = kChunk - mBuffer.size();
        const std::size_t n = size < room ? size : room;
        mBuffer.insert(mBuffer.end(), data, data + n);
        data += n;
        size -= n;
        if (mBuffer.size() == kChunk)
            drain();
    }
}

void BitOutputStream::flush()
{
    if (numCachedBits > 0)
        mBuffer.push_back(std::uint8_t(cachedBits));
    drain();
    mOut.flush();
}

void BitOutputStream::drain()
{
    if (!mBuffer.empty())
        mOut.write(mBuffer.data(), mBuffer.size());
    mBuffer.clear();
}

} // namespace trelvan
