#include "imageio/image.h"

#include <algorithm>
#include <stdexcept>

namespace trelvan {

Image::Image(int width, int height, Pixel fill)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative image size");
    if (width == 0 || height == 0)
        return;
    mWidth = width;
    mHeight = height;
    mPixels.assign(std::size_t(width) * std::size_t(height), fill);
}

void Image::fill(Pixel p)
{
    std::fill(mPixels.begin(), mPixels.end(), p);
}

} // namespace trelvan
