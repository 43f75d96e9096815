#pragma once

#include "render/warpframe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trelvan {

// The traced source pixels of one row of samples, one array per coordinate.
// The arrays are padded beyond the width to a whole number of vectors.
struct TracedRow
{
    explicit TracedRow(int width);
    void put(std::size_t i, const SourcePixels &p)
    {
        x0[i] = p.x0;
        y0[i] = p.y0;
        x1[i] = p.x1;
        y1[i] = p.y1;
    }
    std::vector<std::int32_t> x0, y0, x1, y1;
};

// Traces the samples (i × step + qx, sy) of a row, for i = 0 ..
// sampledSize(width, step) − 1 (step 1: every column), into out[i]. Gives
// exactly the pixels of mapSample() on every instruction-set path: the lanes
// of a vector hold neighbouring samples and each does the same operations in
// the same order (no fused multiply-add, the same divisions); a lane that
// snaps to an anchor is traced again by mapSample().
void mapRow(const WarpFrame &frame, double qx, double sy, TracedRow &out, MapScratch &scratch,
            int step = 1);

// Number of pixels 0, step, 2 × step, ... below `size` (step ≥ 1).
inline int sampledSize(int size, int step)
{
    return size <= 0 ? 0 : (size - 1) / step + 1;
}

// One way of computing mapRow: the plain scalar loop over mapSample(), or
// one of the vector instruction sets ("plain" is the plain loop) compiled in and supported by this
// processor.
struct MapPath
{
    std::string name;
    std::int64_t target = 0; // 0: plain scalar
};

// The paths this processor can take, plain scalar first, widest last.
std::vector<MapPath> availableMapPaths();
// Makes every later mapRow take `path` (tests and benchmarks compare them).
// The choice is process-wide: make it while nothing is rendering.
void useMapPath(const MapPath &path);
// Returns to the widest path this processor supports.
void useBestMapPath();
// The name of the path mapRow takes now.
std::string currentMapPath();

} // namespace trelvan
