#pragma once

#include <cstdint>
#include <vector>

namespace trelvan {

class Workset;

// The anchors of one in-between frame, laid out for the mapping from an
// output sample back to the two key frames.
//
// Anchors come in a fixed order: the free points in index order, then one per
// boundary in boundary order. A free point's anchor is the same for every
// sample; a boundary's anchor is the point of its in-between segment nearest
// to the sample. Everything that does not depend on the sample (in-between
// ends, differences, squared lengths) is computed once here.
struct WarpFrame
{
    // Builds the anchors between key frames k and k+1 at geometry percentage t.
    WarpFrame(const Workset &ws, int k, int t);

    int width = 0;
    int height = 0;

    // Free points: in-between position p, positions p0 (key frame k) and
    // p1 (key frame k+1).
    int nFree = 0;
    std::vector<double> px, py, p0x, p0y, p1x, p1y;

    // Boundaries: in-between ends A and B, D = B − A and L = |D|²; the ends in
    // key frame k (A0, B0) and k+1 (A1, B1). A boundary whose in-between ends
    // coincide (L = 0) has no nearest-point fraction and contributes its first
    // end, the anchor (A, A0, A1). invLen2 is 1 / L rounded to nearest (0 where
    // L = 0), for the vector paths' division-free quotients.
    int nBound = 0;
    std::vector<double> ax, ay, bx, by, dx, dy, len2, invLen2;
    std::vector<double> a0x, a0y, b0x, b0y, a1x, a1y, b1x, b1y;

    // Each anchor's way from its in-between position to its key frame
    // positions, for the vector paths' estimate: per free point p0 − p and
    // p1 − p as (x0, y0, x1, y1); per boundary twelve numbers: the same four
    // for end A, for end B, and B's four minus A's.
    std::vector<double> freeShift, boundShift;
    // The largest magnitude of any position above, in-between or key frame.
    double largestCoordinate = 0.0;

    int anchorCount() const { return nFree + nBound; }
};

// A sample traced back to one pixel of each key frame's placed image.
struct SourcePixels
{
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A squared distance below this makes an anchor decide a sample alone.
inline constexpr double kSnapDistance2 = 0.0000001;

// The samples i of a row (at i × step + qx) that take a boundary's end A,
// [aFrom, aTo), and those that take end B, [bFrom, bTo), decided as
// mapSample() decides them. Its fraction along the segment is monotonic in
// i, so each set is one range; every other sample lies between the ends.
struct EndRanges
{
    int aFrom = 0, aTo = 0, bFrom = 0, bTo = 0;
    bool allA(int first, int last) const { return first >= aFrom && last < aTo; }
    bool allB(int first, int last) const { return first >= bFrom && last < bTo; }
};

// Working memory of the mapping, sized for one frame's anchors; one per
// thread. The vectorised row mapping keeps one weight and one boundary
// fraction per anchor and lane, and the terms that depend only on the row and
// the anchor: (y − A.y) × D.y per boundary, and the squared vertical distance
// from the row to each anchor (to end A for a boundary) and to each end B.
class MapScratch
{
public:
    static constexpr int kMaxLanes = 16;
    explicit MapScratch(const WarpFrame &frame);
    std::vector<double> w, q0x, q0y, q1x, q1y;
    std::vector<double> laneW, laneU, rowTerm, rowEy2, rowEy2B;
    // Per boundary, A.y − y for the row being traced.
    std::vector<double> rowEyA;
    // Per boundary, for the vector being traced: whether every lane takes
    // end A, every lane end B, or the lanes need their fractions.
    std::vector<std::uint8_t> laneEnd;
    // Per boundary, for the row being traced: which samples take which end.
    std::vector<EndRanges> rowEnds;
};

// The end ranges of boundary b among `count` samples of the row whose
// (sy − A.y) × D.y is rowTerm. A boundary whose ends coincide takes end A
// everywhere.
EndRanges boundaryEndRanges(const WarpFrame &frame, int b, double rowTerm, double qx, int step,
                            int count);

// Traces the sample (sx, sy) back to key frames k and k+1: the weighted
// anchor displacements, truncated toward zero and clamped to the image.
SourcePixels mapSample(const WarpFrame &frame, double sx, double sy, MapScratch &scratch);

// A traced coordinate converted to a pixel index: truncation toward zero, then
// the clamp to at most `size` − 1 and after that to at least 0. NaN gives 0.
inline std::int32_t toPixelIndex(double v, int size)
{
    const double top = double(size - 1);
    if (v >= top)
        return size - 1;
    if (v > -1.0)
        return std::int32_t(v); // truncates; (-1, 0) gives 0
    return 0;
}

} // namespace trelvan
