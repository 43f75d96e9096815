#pragma once

#include "imageio/bmpheader.h"
#include "imageio/bytearray.h"
#include "imageio/image.h"

#include <cstdint>
#include <vector>

namespace trelvan {

// Encodes an image in memory as a packed 24-bit device-independent bitmap:
// the 40-byte info header (`infoheader`) and the pixel rows (`byteMatrix`),
// bottom row first, blue, green, red per pixel, rows padded to 4 bytes.
// No file header and no colour table.
//
//     BmpEncoder enc(image);
//     std::vector<std::uint8_t> dib = enc.dibBytes();
class BmpEncoder : public BmpHeader
{
public:
    // Encodes at once. Throws IOError when the image is too large for the
    // 32-bit size field of the info header.
    explicit BmpEncoder(const Image &image);

    // The info header followed by the pixel rows.
    std::vector<std::uint8_t> dibBytes() const;

    int width;
    int height;
    ByteArray byteMatrix{0};
};

} // namespace trelvan
