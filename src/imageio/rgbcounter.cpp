#include "imageio/rgbcounter.h"

namespace trelvan {

RGBCounter::RGBCounter(const Pixel *pix, std::size_t size, int lim)
    : mPix(pix), mSize(size), mLim(lim), mTbl(std::size_t(lim > 0 ? lim : 0), 0)
{
}

int RGBCounter::count()
{
    if (mCounted)
        return mCount;
    mCounted = true;
    // Images have long runs of one colour; the last lookup is kept to skip them.
    std::int32_t lastColor = -1;
    for (std::size_t i = 0; i < mSize; ++i) {
        const std::int32_t color = std::int32_t(mPix[i] & 0xFFFFFF);
        if (color == lastColor)
            continue;
        const int r = (color >> 16) & 0xFF;
        const int g = (color >> 8) & 0xFF;
        const int b = color & 0xFF;
        auto &level2 = mTree[std::size_t(r)];
        if (level2) {
            const auto &level3 = (*level2)[std::size_t(g)];
            if (level3 && (*level3)[std::size_t(b)] >= 0) {
                lastColor = color;
                continue;
            }
        }
        if (mCount == mLim) {
            mCount = -1;
            return mCount;
        }
        if (!level2)
            level2 = std::make_unique<Level2>();
        auto &level3 = (*level2)[std::size_t(g)];
        if (!level3) {
            level3 = std::make_unique<Level3>();
            level3->fill(-1);
        }
        (*level3)[std::size_t(b)] = mCount;
        mTbl[std::size_t(mCount)] = color;
        ++mCount;
        lastColor = color;
    }
    return mCount;
}

int RGBCounter::getIndex(Pixel pixel) const
{
    const auto &level2 = mTree[(pixel >> 16) & 0xFF];
    if (!level2)
        return -1;
    const auto &level3 = (*level2)[(pixel >> 8) & 0xFF];
    if (!level3)
        return -1;
    return (*level3)[pixel & 0xFF];
}

} // namespace trelvan
