#include "imageio/bmpencoder.h"

#include "imageio/bmprows.h"
#include "imageio/ioerror.h"

#include <limits>

namespace trelvan {

BmpEncoder::BmpEncoder(const Image &image) : width(image.width()), height(image.height())
{
    const std::int64_t rowLength = rowBytes(width, 24);
    const std::int64_t sizeImage = rowLength * height;
    if (sizeImage > std::numeric_limits<std::int32_t>::max() - 54)
        throw IOError("image too large for BMP");
    setInfoFields(width, height, 24, std::int32_t(sizeImage));
    storeInfoHeader();

    byteMatrix = ByteArray(std::size_t(sizeImage));
    std::uint8_t *dst = byteMatrix.bytes.data();
    for (int y = height - 1; y >= 0; --y) {
        encodeBmpRow24(image.row(y), width, dst);
        dst += rowLength; // the padding stays zero
    }
}

std::vector<std::uint8_t> BmpEncoder::dibBytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(infoheader.bytes.size() + byteMatrix.bytes.size());
    out.insert(out.end(), infoheader.bytes.begin(), infoheader.bytes.end());
    out.insert(out.end(), byteMatrix.bytes.begin(), byteMatrix.bytes.end());
    return out;
}

} // namespace trelvan
