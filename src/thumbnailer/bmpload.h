#pragma once

#include "imageio/image.h"
#include "thumbnailer/decodebudget.h"

#include <string>

namespace trelvan {

// Reads a BMP file through the core's BMP reader; throws IOError when the
// reader refuses the file, or when its pixels and row data would take more
// than `maxBytes`.
Image loadBmp(const std::string &path, std::uint64_t maxBytes = kMaxDecodeBytes);

} // namespace trelvan
