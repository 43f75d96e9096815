#pragma once

#include "imageio/image.h"
#include "render/placedimagecache.h"

#include <cstdint>

namespace trelvan {

class RenderProgress;
class Workset;
struct FrameStep;

// Single frames of a project's movie for a live view. A frame is exactly the
// frame a rendering run computes, sampled at every step-th pixel so that it
// fits a small view; the key frames' placed images are kept between calls,
// so that after a point move only the warp is computed again.
class FramePreview
{
public:
    // Frame `frame` of `ws` at `quality` samples per pixel, sampling step
    // `step`, on `threads` threads. Answers an image of sampledSize(width,
    // step) × sampledSize(height, step), or a null image when `progress`
    // (may be null) cancelled it. Throws std::invalid_argument for a frame
    // outside the project.
    Image render(const Workset &ws, const FrameStep &frame, int quality, int step, int threads,
                 RenderProgress *progress);

private:
    PlacedImageCache mPlaced;
};

// Whether two projects give the same movie frames: the same output size,
// points, boundaries, key frame images, placements, methods and step counts.
// Names, file paths and the changed flag do not count.
bool sameFrames(const Workset &a, const Workset &b);

// The smallest sampling step at which a frame of `width` × `height` fits
// into a view of `viewWidth` × `viewHeight` (at least 1).
int fittingStep(int width, int height, int viewWidth, int viewHeight);

} // namespace trelvan
