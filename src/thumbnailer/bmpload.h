#pragma once

#include "imageio/image.h"

#include <string>

namespace trelvan {

// Reads a BMP file through the core's BMP reader; throws IOError when the
// reader refuses the file.
Image loadBmp(const std::string &path);

} // namespace trelvan
