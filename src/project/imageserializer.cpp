#include "project/imageserializer.h"

#include "imageio/datastream.h"
#include "imageio/ioerror.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace trelvan {

namespace {

// Pixel bytes gathered at a time from a source that cannot tell its length.
constexpr std::size_t kChunkBytes = std::size_t(16) << 20;

void rgbRowToPixels(const std::uint8_t *rgb, Pixel *row, int width)
{
    for (int x = 0; x < width; ++x, rgb += 3)
        row[x] = opaqueRgb(rgb[0], rgb[1], rgb[2]);
}

// All `bytes` pixel bytes, gathered chunk by chunk so that memory grows only
// with what really arrives: a pipe that claims more than it delivers fails
// as a short read instead of allocating for the claim.
std::vector<std::uint8_t> readInChunks(DataInput &in, std::uint64_t bytes)
{
    std::vector<std::uint8_t> data;
    while (data.size() < bytes) {
        const std::size_t chunk = std::size_t(std::min<std::uint64_t>(kChunkBytes, bytes - data.size()));
        const std::size_t old = data.size();
        data.resize(old + chunk);
        in.readFully(data.data() + old, chunk);
    }
    return data;
}

} // namespace

std::shared_ptr<const Image> ImageSerializer::read(DataInput &in)
{
    const std::int32_t width = in.readInt();
    if (width == 0)
        return nullptr;
    const std::int32_t height = in.readInt();
    if (width < 0 || height <= 0)
        throw IOError("image block with a bad size");
    const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 3;
    const std::uint64_t left = in.remaining();
    if (bytes > left)
        throw IOError("image block larger than the data left");

    if (left == std::numeric_limits<std::uint64_t>::max()) {
        // A stream of unknown length: believe the size only once the bytes are here.
        const std::vector<std::uint8_t> rgb = readInChunks(in, bytes);
        auto image = std::make_shared<Image>(Image::uninitialized(width, height));
        for (int y = 0; y < height; ++y)
            rgbRowToPixels(rgb.data() + std::size_t(y) * std::size_t(width) * 3, image->row(y), width);
        return image;
    }

    auto image = std::make_shared<Image>(Image::uninitialized(width, height));
    std::vector<std::uint8_t> rgb(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        in.readFully(rgb.data(), rgb.size());
        rgbRowToPixels(rgb.data(), image->row(y), width);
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
