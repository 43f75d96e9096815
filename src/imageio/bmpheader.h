#pragma once

#include "imageio/bytearray.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trelvan {

// The two headers of a Windows bitmap: the 14-byte file header and the 40-byte
// info header, as integer fields and in their file form. Common base of the
// BMP writers and readers; each fills the fields and buffers that it uses.
class BmpHeader
{
public:
    // Offsets within the file header.
    static constexpr int pbfType = 0;
    static constexpr int pbfSize = 2;
    static constexpr int pbfReserved1 = 6;
    static constexpr int pbfReserved2 = 8;
    static constexpr int pbfOffBits = 10;
    // Offsets within the info header.
    static constexpr int pbiSize = 0;
    static constexpr int pbiWidth = 4;
    static constexpr int pbiHeight = 8;
    static constexpr int pbiPlanes = 12;
    static constexpr int pbiBitCount = 14;
    static constexpr int pbiCompression = 16;
    static constexpr int pbiSizeImage = 20;
    static constexpr int pbiXPelsPerMeter = 24;
    static constexpr int pbiYPelsPerMeter = 28;
    static constexpr int pbiClrUsed = 32;
    static constexpr int pbiClrImportant = 36;

    static constexpr int bf_size = 14;
    static constexpr int bi_size = 40;

    // "BM" read as a little-endian 16-bit number.
    static constexpr std::int32_t kBmpType = 0x4D42;

    // Row length in bytes: width × bits rounded up to whole 32-bit words.
    // 64-bit so that no header value can overflow it.
    static std::int64_t rowBytes(std::int64_t width, int bitsPerPixel)
    {
        return ((width * bitsPerPixel + 31) & ~std::int64_t(31)) / 8;
    }

    std::int32_t bfType = 0;
    std::int32_t bfSize = 0;
    std::int32_t bfReserved1 = 0;
    std::int32_t bfReserved2 = 0;
    std::int32_t bfOffBits = 0;
    std::int32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::int32_t biPlanes = 0;
    std::int32_t biBitCount = 0;
    std::int32_t biCompression = 0;
    std::int32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::int32_t biClrUsed = 0;
    std::int32_t biClrImportant = 0;

    ByteArray fileheader{bf_size};
    ByteArray infoheader{bi_size};

protected:
    // Copies the integer fields into the buffers.
    void storeFileHeader();
    void storeInfoHeader();
    // Fills the info header fields of an uncompressed bottom-up bitmap with
    // 4096 pixels per metre and the full palette of its depth.
    void setInfoFields(int width, int height, int bitCount, std::int32_t sizeImage);
    // Reads the fields the readers use from the info header buffer.
    void loadInfoHeader();

    // What the readers cannot take in the info header read by
    // loadInfoHeader(), in the order they check it.
    enum class InfoProblem {
        NotInfoHeader40, // biSize other than 40 (OS/2 and the larger headers)
        BitCount,        // not 1, 4, 8 or 24 bits per pixel
        Compression,     // compressed rows
        NegativeWidth,
    };
    std::vector<InfoProblem> infoHeaderProblems() const;
    // The text of a problem: "OS2 bmp?", "invalid biBitCount:<n>",
    // "compression not supported", "invalid biWidth:<n>".
    std::string problemText(InfoProblem problem) const;
};

} // namespace trelvan
