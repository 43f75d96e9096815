#pragma once

#include "imageio/image.h"

namespace trelvan {

class KeyFrame;

// The key frame strip's picture of one key frame: its source image reduced so
// that the longer side is 64 pixels, a one-pixel yellow outline around the
// part the output rectangle (`width` × `height`) cuts out at the key frame's
// offsets, and a sunken border in `controlColor`. A key frame without an
// image gives a null image.
Image drawStripThumbnail(const KeyFrame &frame, int width, int height, Pixel controlColor);

} // namespace trelvan
