#pragma once

#include "imageio/image.h"

#include <string>
#include <vector>

namespace trelvan::test {

// The frames of a GIF file as giflib decodes them, as opaque 0xFFRRGGBB
// images, with their delays and the play count.
struct DecodedGif
{
    std::vector<Image> frames;
    std::vector<int> delays;
    int loopCount = -1; // from the NETSCAPE2.0 extension; -1 without one
};

// Nothing decoded (no frames) when giflib cannot read the file.
DecodedGif decodeGif(const std::string &path);

} // namespace trelvan::test
