#pragma once

#include "imageio/image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace trelvan {

// Counts the distinct colours (alpha ignored) of a pixel array up to a limit and
// numbers them in the order of their first appearance, top row first.
// The lookup is a sparse three-level table by red, green and blue: only the
// second- and third-level arrays that the pixels' colours need are made.
class RGBCounter
{
public:
    // `pix` is not owned and must outlive the counter.
    RGBCounter(const Pixel *pix, std::size_t size, int lim);

    // The number of distinct colours, or -1 when there are more than the limit
    // (the scan stops at the first colour beyond it). Scans on the first call.
    int count();
    // Entry i is the colour numbered i, as 0x00RRGGBB.
    const std::vector<std::int32_t> &getTable() const { return mTbl; }
    // The number of a colour that count() met; -1 for any other colour.
    int getIndex(Pixel pixel) const;

private:
    using Level3 = std::array<std::int32_t, 256>;
    using Level2 = std::array<std::unique_ptr<Level3>, 256>;

    const Pixel *mPix;
    std::size_t mSize;
    int mLim;
    int mCount = 0;
    bool mCounted = false;
    std::vector<std::int32_t> mTbl;
    std::array<std::unique_ptr<Level2>, 256> mTree;
};

} // namespace trelvan
