#pragma once

#include "render/framesink.h"

#include <cstdint>

namespace trelvan {

class GrowProgress;

// Passes every finished frame to the progress dialog before the real sink
// writes it, so that the dialog shows each frame whole, not only the rows
// that the last progress report reached.
class ProgressSink : public FrameSink
{
public:
    ProgressSink(FrameSink &sink, GrowProgress &progress, std::int64_t totalFrames)
        : mSink(sink), mProgress(progress), mTotal(totalFrames)
    {
    }

    void writeFrame(std::int64_t frame, const Image &image) override;
    void finish() override { mSink.finish(); }
    std::string targetOf(std::int64_t frame) const override { return mSink.targetOf(frame); }

private:
    FrameSink &mSink;
    GrowProgress &mProgress;
    std::int64_t mTotal;
};

} // namespace trelvan
