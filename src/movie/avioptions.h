#pragma once

#include <optional>
#include <string>

namespace trelvan {

// How a movie is compressed: what AVIDialog asks and the library takes.
struct AviOptions
{
    // Frames per second, as typed (the writer refuses values below 1).
    int fps = 0;
    // Index into the compressor list: 0 MS Video1, 1 MS RLE, 2 JPEG,
    // 3 Cinepak, 4 YUV, 5 Indeo 2.1, 6 Indeo 3.2.
    int compressionMethod = 0;
    // 0 .. 900: the quality slider's value times ten.
    int compressionQuality = 0;
};

// The compressor list in index order, as the dialog shows it.
inline constexpr int kAviCompressorCount = 7;
extern const char *const kAviCompressorLabels[kAviCompressorCount];

// The index of a compressor given as its index ("3") or its label in any
// case, blanks and dots left out ("cinepak", "msvideo1", "indeo32").
std::optional<int> aviCompressorOfName(const std::string &text);

// The library takes the frame rate as a signed 16-bit number, and a movie
// needs at least one frame per second.
inline constexpr int kMaxAviFps = 32767;
constexpr bool isAviFrameRate(int fps) { return fps >= 1 && fps <= kMaxAviFps; }

} // namespace trelvan
