#pragma once

#include <cstdint>
#include <optional>

class QIODevice;

namespace trelvan {

// Memory that decoding one picture for its thumbnail may take: the decoder's
// working memory and the decoded pixels together. A picture that would need
// more is treated as one the decoder cannot read.
inline constexpr std::uint64_t kMaxDecodeBytes = std::uint64_t(512) << 20;

// What a JPEG's headers (everything up to its first scan) say about decoding it.
struct JpegLayout
{
    int width = 0;
    int height = 0;
    int components = 0;
    // The whole image's DCT coefficients, which libjpeg keeps in memory for a
    // progressive or multi-scan file whatever the output scale; 0 otherwise.
    std::uint64_t coefficientBytes = 0;

    // Memory for decoding at 1/`reduction` of each side (1, 2, 4 or 8): the
    // coefficients, the decoder's row buffers and three copies of the output
    // pixels (the decoder's picture, a rescale to the exact size asked for, and
    // the loader's own copy).
    std::uint64_t decodeBytes(int reduction) const;
};

// Reads the headers of the JPEG at the device's current position; nothing when
// they are not a JPEG libjpeg accepts. Leaves the device wherever it stopped.
std::optional<JpegLayout> readJpegLayout(QIODevice &device);

} // namespace trelvan
