#pragma once

#include "imageio/image.h"

namespace trelvan {

class Workset;

// The traced source pixels of one sample, as the plain reference computes them.
struct ReferenceTrace
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A plain, step-by-step rendering of one frame, written to be read against
// the definition of the engine rather than to be fast: every faster engine
// must give exactly these pixels.
Image referenceRender(const Workset &ws, int k, int quality, int t, int colourPercent);

// The reference mapping of one sample position at geometry percentage t.
ReferenceTrace referenceTrace(const Workset &ws, int k, int t, double sx, double sy);

} // namespace trelvan
