#pragma once

#include "imageio/bmpheader.h"
#include "imageio/bmprows.h"
#include "imageio/bytestream.h"
#include "imageio/image.h"

#include <string>

namespace trelvan {

// Reads a BMP file: 40-byte info header, 1, 4, 8 or 24 bits per pixel,
// uncompressed. Rows are stored bottom-up; a negative height means top-down
// rows. Every pixel of the result is opaque.
//
//     Image img = BmpReader(path).read();   // throws IOError
//
// Failure texts: "insufficient BITMAPFILEHEADER", "not bmp file",
// "insufficient BITMAPINFOHEADER", "OS2 bmp?", "invalid biBitCount:<n>",
// "compression not supported", "invalid biWidth:<n>" (negative width),
// "insufficient color table", "insufficient bitmap"; a file that cannot be
// opened gives the system's text. Sizes claimed by the headers are checked
// against the bytes left in the file before anything is allocated for them.
// Colour indexes without a colour table entry give opaque black.
class BmpReader : public BmpHeader
{
public:
    explicit BmpReader(std::string path) : path(std::move(path)) {}

    // Opens the file anew and reads the whole image.
    Image read();
    // Reads a BMP from any source; used by read() and by tests.
    Image read(ByteSource &in);

    std::string path;
    int wid = 0;
    int hei = 0;
    int widthbytes = 0;
    BmpPalette rgbquad{};
};

} // namespace trelvan
