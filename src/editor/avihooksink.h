#pragma once

#include "render/framesink.h"

#include <functional>

namespace trelvan {

// The movie handed frame by frame to the window's AVI hooks: `addFrame` for
// every frame (its answer is not used), `finishMovie` once at the end, also
// after a cancel.
class AviHookSink : public FrameSink
{
public:
    AviHookSink(std::function<void(const Image &)> addFrame, std::function<void()> finishMovie)
        : mAddFrame(std::move(addFrame)), mFinish(std::move(finishMovie))
    {
    }

    void writeFrame(std::int64_t, const Image &image) override { mAddFrame(image); }
    void finish() override { mFinish(); }
    std::string targetOf(std::int64_t) const override { return "the AVI movie"; }

private:
    std::function<void(const Image &)> mAddFrame;
    std::function<void()> mFinish;
};

} // namespace trelvan
