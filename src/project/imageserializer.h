#pragma once

#include "imageio/image.h"

#include <memory>

namespace trelvan {

class DataInput;
class DataOutput;

// One key frame image block of a project file: width (0 = no image), height,
// then the pixels as red, green, blue bytes, rows from the top.
namespace ImageSerializer {

// Throws IOError for a block that is cut short, has a non-positive size, or
// claims more pixel bytes than the input can still hold (checked before
// allocating). Pixels come back opaque.
std::shared_ptr<const Image> read(DataInput &in);
void write(DataOutput &out, const Image *image);

} // namespace ImageSerializer

} // namespace trelvan
