#include "imageio/image.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <sys/mman.h>

namespace {

// Large pixel buffers ask for transparent huge pages before their first
// touch: a full-HD frame otherwise costs some two thousand page faults.
void adviseHugePages(void *data, std::size_t bytes)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (bytes < 2 * kHuge)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

namespace trelvan {

Image::Image(int width, int height, Pixel fill)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative image size");
    if (width == 0 || height == 0)
        return;
    mWidth = width;
    mHeight = height;
    mPixels.resize(std::size_t(width) * std::size_t(height));
    adviseHugePages(mPixels.data(), mPixels.size() * sizeof(Pixel));
    std::fill(mPixels.begin(), mPixels.end(), fill);
}

Image Image::uninitialized(int width, int height)
{
    Image image;
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative image size");
    if (width == 0 || height == 0)
        return image;
    image.mWidth = width;
    image.mHeight = height;
    image.mPixels.resize(std::size_t(width) * std::size_t(height));
    adviseHugePages(image.mPixels.data(), image.mPixels.size() * sizeof(Pixel));
    return image;
}

void Image::fill(Pixel p)
{
    std::fill(mPixels.begin(), mPixels.end(), p);
}

} // namespace trelvan
