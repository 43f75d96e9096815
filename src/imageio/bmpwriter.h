#pragma once

#include "imageio/bmpheader.h"
#include "imageio/bytestream.h"
#include "imageio/image.h"

#include <cstdint>
#include <string>

namespace trelvan {

// Writes an image as a BMP file with the smallest depth that holds its colours:
// 1 bit for up to 2 colours, 4 for up to 16, 8 for up to 256, else 24 bits.
// Palette entries follow the colours' first appearance in a top-down scan;
// alpha is ignored.
//
//     BmpWriter(path, image).write();   // throws IOError
class BmpWriter : public BmpHeader
{
public:
    // The image must outlive the writer.
    BmpWriter(std::string path, const Image &image);

    // Writes the whole file at the path. The file is replaced only when every
    // byte was written; on failure IOError is thrown and an old file stays.
    void write();
    // Writes the file's bytes to `sink`. Throws IOError when the image is too
    // large for the 32-bit size fields of the format.
    void write(ByteSink &sink);

    std::string path;
    const Pixel *pix;
    int wid;
    int hei;
    int rgbcount = 0;
    int rgbquadints = 0;
    int rgbquadbytes = 0;
    int widthbytes = 0;
};

} // namespace trelvan
