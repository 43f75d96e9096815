#include "imageio/gifoutputstream.h"

#include "imageio/giflzwencoder.h"

#include <stdexcept>

namespace trelvan {

void GIFOutputStream::writeWord(int value)
{
    write(value & 0xFF);
    write((value >> 8) & 0xFF);
}

void GIFOutputStream::writeColor(std::uint32_t color)
{
    write(int((color >> 16) & 0xFF));
    write(int((color >> 8) & 0xFF));
    write(int(color & 0xFF));
}

void GIFOutputStream::writeDataSubBlock(const std::uint8_t *bytes, std::size_t size)
{
    if (size > 255)
        throw std::invalid_argument("GIF data sub-block longer than 255 bytes");
    write(int(size));
    writeBytes(bytes, size);
}

void GIFOutputStream::writeDataBlock(const std::uint8_t *bytes, std::size_t size)
{
    const std::size_t full = size / 255;
    for (std::size_t i = 0; i < full; ++i)
        writeDataSubBlock(bytes + 255 * i, 255);
    if (size % 255 > 0)
        writeDataSubBlock(bytes + 255 * full, size % 255);
    write(0);
}

namespace {

// GIF's smallest minimum code size is 2, also for two-colour tables.
int rootSizeFor(int bpp)
{
    if (bpp < 1 || bpp > 8)
        throw std::invalid_argument("GIF frame with a bad depth");
    return bpp == 1 ? 2 : bpp;
}

} // namespace

void GIFOutputStream::compressImageData(const std::vector<std::uint8_t> &pixels, int bpp,
                                        std::vector<std::uint8_t> &codes)
{
    if (pixels.empty())
        throw std::invalid_argument("GIF frame without pixels");
    GifLzwEncoder::encode(pixels.data(), pixels.size(), rootSizeFor(bpp), codes);
}

void GIFOutputStream::writeImageData(const std::vector<std::uint8_t> &pixels, int bpp)
{
    compressImageData(pixels, bpp, mCodes);
    writeCompressedImageData(mCodes, bpp);
}

void GIFOutputStream::writeCompressedImageData(const std::vector<std::uint8_t> &codes, int bpp)
{
    write(rootSizeFor(bpp));
    writeDataBlock(codes.data(), codes.size());
}

} // namespace trelvan
