#include "project/imageserializer.h"

#include "imageio/datastream.h"
#include "imageio/ioerror.h"

#include <vector>

namespace trelvan {

std::shared_ptr<const Image> ImageSerializer::read(DataInput &in)
{
    const std::int32_t width = in.readInt();
    if (width == 0)
        return nullptr;
    const std::int32_t height = in.readInt();
    if (width < 0 || height <= 0)
        throw IOError("image block with a bad size");
    const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 3;
    if (bytes > in.remaining())
        throw IOError("image block larger than the data left");

    auto image = std::make_shared<Image>(Image::uninitialized(width, height));
    std::vector<std::uint8_t> rgb(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        in.readFully(rgb.data(), rgb.size());
        Pixel *row = image->row(y);
        const std::uint8_t *p = rgb.data();
        for (int x = 0; x < width; ++x, p += 3)
            row[x] = opaqueRgb(p[0], p[1], p[2]);
    }
    return image;
}

void ImageSerializer::write(DataOutput &out, const Image *image)
{
    if (!image || image->isNull()) {
        out.writeInt(0);
        return;
    }
    out.writeInt(image->width());
    out.writeInt(image->height());
    std::vector<std::uint8_t> rgb(std::size_t(image->width()) * 3);
    for (int y = 0; y < image->height(); ++y) {
        const Pixel *row = image->row(y);
        std::uint8_t *p = rgb.data();
        for (int x = 0; x < image->width(); ++x, p += 3) {
            p[0] = std::uint8_t(row[x] >> 16);
            p[1] = std::uint8_t(row[x] >> 8);
            p[2] = std::uint8_t(row[x]);
        }
        out.writeBytes(rgb.data(), rgb.size());
    }
}

} // namespace trelvan
