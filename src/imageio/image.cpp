#include "imageio/image.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t roundedToHugePages(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

namespace trelvan {

void *allocateLargeBuffer(std::size_t bytes)
{
    const std::size_t rounded = roundedToHugePages(bytes);
    void *data = ::operator new(rounded, std::align_val_t(kHugePage));
    ::madvise(data, rounded, MADV_HUGEPAGE);
    return data;
}

void freeLargeBuffer(void *data)
{
    ::operator delete(data, std::align_val_t(kHugePage));
}

Image::Image(int width, int height, Pixel fill)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative image size");
    if (width == 0 || height == 0)
        return;
    mWidth = width;
    mHeight = height;
    mPixels.resize(std::size_t(width) * std::size_t(height));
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
    return image;
}

void Image::fill(Pixel p)
{
    std::fill(mPixels.begin(), mPixels.end(), p);
}

} // namespace trelvan
