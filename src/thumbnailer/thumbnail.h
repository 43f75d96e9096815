#pragma once

#include "imageio/image.h"

namespace trelvan {

struct LoadedImage;

// How big the thumbnail of a width × height picture is: sides of at most 100,
// the ratio kept by one scale s = 100.0 / (larger side) applied only when it
// reduces, each side truncated. A picture the decoder could not read (-1 × -1)
// gets 100 × 100. No side is ever below 1.
struct ThumbnailSize
{
    int width = 0;
    int height = 0;
    bool reduced = false; // the picture was scaled down: the thumbnail gets a frame
};
ThumbnailSize thumbnailSize(int width, int height);

// The thumbnail: light grey (192, 192, 192), the picture drawn over it scaled
// to the thumbnail size by area averaging, and, when reduced, a sunken frame.
Image makeThumbnail(const LoadedImage &picture);

} // namespace trelvan
