#pragma once

#include <atomic>
#include <cstdint>

namespace trelvan {

class Image;

// What the engine reports to while it computes a frame: the progress dialog
// of the editor, the progress bar of the command line, or nothing.
//
// The engine calls showProgress() from its own thread before a row, at most
// once every 500 ms (always before row 0), and isCancelled() after every row,
// from whichever of its threads computed the row. A cancel may come from any
// thread: cancel() sets an atomic flag.
class RenderProgress
{
public:
    virtual ~RenderProgress() = default;

    // `result` holds the frame as far as it has been computed; `row` is the
    // row about to be computed; `framesDone` frames of `totalFrames` are
    // finished before this one.
    virtual void showProgress(const Image &result, int row, std::int64_t framesDone,
                              std::int64_t totalFrames) = 0;

    virtual bool isCancelled() const { return mCancelled.load(std::memory_order_acquire); }
    void cancel() { mCancelled.store(true, std::memory_order_release); }

private:
    std::atomic<bool> mCancelled{false};
};

// Filled length of the progress bar inside a bar area `areaWidth` wide (a
// margin of 5 on each side), before row `row` of `height` of frame
// `framesDone` of `totalFrames`; integer divisions with truncation in this
// order.
inline std::int64_t progressBarLength(int areaWidth, std::int64_t framesDone,
                                      std::int64_t totalFrames, int row, int height)
{
    const std::int64_t bw = areaWidth - 10;
    return (bw * framesDone) / totalFrames + ((bw * row) / height) / totalFrames;
}

} // namespace trelvan
