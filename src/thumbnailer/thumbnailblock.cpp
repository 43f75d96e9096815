#include "thumbnailer/thumbnailblock.h"

#include "imageio/ioerror.h"
#include "thumbnailer/ivcommon.h"

namespace trelvan {

namespace {

constexpr std::uint8_t kMark = 0xAA;
constexpr std::uint8_t kEnd = 0xFF;
constexpr int kMaxRun = 254;

Pixel pixelOf(std::uint8_t hi, std::uint8_t lo)
{
    const int r = (hi >> 2) & 0x1F;
    const int g = ((hi & 0x03) << 3) | (lo >> 5);
    const int b = lo & 0x1F;
    return opaqueRgb(r << 3, g << 3, b << 3);
}

} // namespace

std::vector<std::uint8_t> encodeThumbnail(const Image &thumb)
{
    std::vector<std::uint8_t> out;
    out.reserve(2 * thumb.pixelCount() + 2);
    bool haveLast = false;
    bool inRun = false;
    std::uint8_t lastHi = 0;
    std::uint8_t lastLo = 0;
    const Pixel *p = thumb.data();
    for (std::size_t i = 0, n = thumb.pixelCount(); i < n; ++i) {
        const int r = (p[i] >> 19) & 0x1F;
        const int g = (p[i] >> 11) & 0x1F;
        const int b = (p[i] >> 3) & 0x1F;
        const auto hi = std::uint8_t((r << 2) | (g >> 3));
        const auto lo = std::uint8_t(((g & 7) << 5) | b);
        if (haveLast && hi == lastHi && lo == lastLo) {
            if (inRun) {
                // The count byte sits two bytes before the run's colour.
                std::uint8_t &count = out[out.size() - 3];
                ++count;
                if (count >= kMaxRun) {
                    inRun = false;
                    haveLast = false; // the next pixel starts afresh
                }
            } else {
                out.resize(out.size() - 2);
                out.insert(out.end(), {kMark, 2, hi, lo});
                inRun = true;
            }
        } else {
            inRun = false;
            haveLast = true;
            lastHi = hi;
            lastLo = lo;
            out.push_back(hi);
            out.push_back(lo);
        }
    }
    out.push_back(kMark);
    out.push_back(kEnd);
    return out;
}

Image decodeThumbnail(int width, int height, const std::uint8_t *block, std::size_t size)
{
    if (width < 1 || height < 1 || std::int64_t(width) * height > ivCommon::kMaxThumbPixels)
        throw IOError("thumbnail size out of range");
    Image image(width, height, 0);
    const std::size_t capacity = image.pixelCount();
    Pixel *out = image.data();
    std::size_t given = 0;
    auto put = [&](Pixel p, std::size_t count) {
        if (given + count > std::size_t(ivCommon::kMaxThumbPixels))
            throw IOError("thumbnail block holds too many pixels");
        for (std::size_t k = 0; k < count; ++k, ++given) {
            if (given < capacity)
                out[given] = p;
        }
    };
    std::size_t i = 0;
    while (i + 1 < size) {
        const std::uint8_t first = block[i];
        const std::uint8_t second = block[i + 1];
        if (first == kMark) {
            if (second == kEnd)
                break;
            // A run cut short by the end of the block gives nothing more.
            if (i + 3 >= size)
                break;
            put(pixelOf(block[i + 2], block[i + 3]), second);
            i += 4;
        } else {
            put(pixelOf(first, second), 1);
            i += 2;
        }
    }
    return image;
}

} // namespace trelvan
