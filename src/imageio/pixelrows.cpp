// Compiled once per vector instruction set and chosen at run time.
#include "imageio/pixelrows.h"

#include <bit>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imageio/pixelrows.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace trelvan {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// A pixel 0xAARRGGBB lies in memory as B, G, R, A on a little-endian machine.
void RgbToPixelsVector(const std::uint8_t *rgb, Pixel *out, std::size_t count)
{
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    auto *bytes = reinterpret_cast<std::uint8_t *>(out);
    const auto alpha = hn::Set(d, 0xFF);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        hn::VFromD<decltype(d)> r, g, b;
        hn::LoadInterleaved3(d, rgb + 3 * i, r, g, b);
        hn::StoreInterleaved4(b, g, r, alpha, d, bytes + 4 * i);
    }
    for (; i < count; ++i)
        out[i] = opaqueRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
}

void PixelsToRgbVector(const Pixel *pixels, std::uint8_t *rgb, std::size_t count)
{
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(pixels);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        hn::VFromD<decltype(d)> b, g, r, a;
        hn::LoadInterleaved4(d, bytes + 4 * i, b, g, r, a);
        hn::StoreInterleaved3(r, g, b, d, rgb + 3 * i);
    }
    for (; i < count; ++i) {
        rgb[3 * i] = std::uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = std::uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = std::uint8_t(pixels[i]);
    }
}

} // namespace HWY_NAMESPACE
} // namespace trelvan
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace trelvan {

static_assert(std::endian::native == std::endian::little, "pixel byte order assumes little-endian");

HWY_EXPORT(RgbToPixelsVector);
HWY_EXPORT(PixelsToRgbVector);

void rgbToPixels(const std::uint8_t *rgb, Pixel *out, std::size_t count)
{
    HWY_DYNAMIC_DISPATCH(RgbToPixelsVector)(rgb, out, count);
}

void pixelsToRgb(const Pixel *pixels, std::uint8_t *rgb, std::size_t count)
{
    HWY_DYNAMIC_DISPATCH(PixelsToRgbVector)(pixels, rgb, count);
}

} // namespace trelvan
#endif
