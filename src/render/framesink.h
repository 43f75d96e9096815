#pragma once

#include <cstdint>
#include <string>

namespace trelvan {

class Image;

// Where the frames of a movie go: numbered still files, one animated GIF, an
// AVI movie or anything else that takes whole frames in order. The movie
// exporter drives it:
//
//   - writeFrame() once for every frame of the run that was rendered
//     completely, in frame order, always on the exporter's one writer thread
//     (never two calls at once). The image is only lent for the call.
//   - finish() once after the last frame, also after a cancel (with the
//     frames given so far), on the thread that started the run. It is not
//     called when a failure stopped the run.
//
// Failures are thrown: IOError for a frame or an output that cannot be
// written, GIFFormatException (a kind of IOError) for a frame that the
// output refuses and leaves out. A sink that refuses one frame must stay able
// to take the next, because the caller may go on.
class FrameSink
{
public:
    virtual ~FrameSink() = default;

    // Writes frame number `frame` of the movie.
    virtual void writeFrame(std::int64_t frame, const Image &image) = 0;

    // Completes the output. Throws IOError.
    virtual void finish() {}

    // The file (or other output) that frame `frame` goes to, for progress
    // lines and failure messages.
    virtual std::string targetOf(std::int64_t frame) const = 0;
};

} // namespace trelvan
