#pragma once

#include "imageio/image.h"
#include "thumbnailer/decodebudget.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

class QIODevice;

namespace trelvan {

// A picture as the loader hands it over. `width` and `height` are the size of
// the picture in its file, or -1 and -1 when the decoder could not read it (then
// `pixels` is empty). `pixels` may be smaller than that size when the decoder
// could reduce while decoding.
struct LoadedImage
{
    int width = -1;
    int height = -1;
    Image pixels;

    bool decoded() const { return width >= 0 && height >= 0; }
};

// The thumbnailer's image loader: a directory stands for its "000.jpg", names
// ending in .BMP or .DIB go to the BMP reader, every other file to the JPEG and
// GIF decoder. Messages go to the console, never to a window.
class ImageLoad
{
public:
    // Given a picture's full size, the least size in pixels that the caller
    // needs; the decoder may reduce the picture as long as it stays this large.
    using NeededSize = std::function<void(int width, int height, int &needWidth, int &needHeight)>;

    explicit ImageLoad(std::ostream &out) : mOut(out) {}

    // The picture of `path`, or nothing: a directory without index image, a BMP
    // file the reader refuses, or a file that cannot be opened at all.
    std::optional<LoadedImage> getImage(const std::string &path, const NeededSize &needed = {});

    // The JPEG and GIF decoder on its own. A file it cannot read gives a
    // picture of size -1 × -1, as the loader passes on.
    static LoadedImage decodeJpegOrGif(const std::string &path, const NeededSize &needed = {});
    // The same over an open device. A picture whose decoding would take more
    // than `maxBytes` counts as one the decoder cannot read.
    static LoadedImage decodeJpegOrGif(QIODevice &device, const NeededSize &needed = {},
                                       std::uint64_t maxBytes = kMaxDecodeBytes);
    // True when the name, upper-cased, ends with .BMP or .DIB.
    static bool isBmpName(const std::string &path);

private:
    std::ostream &mOut;
};

} // namespace trelvan
