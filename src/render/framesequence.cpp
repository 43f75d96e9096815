#include "render/framesequence.h"

#include "project/workset.h"

#include <stdexcept>

namespace trelvan {

namespace {

std::vector<std::int32_t> stepsOf(const Workset &ws)
{
    std::vector<std::int32_t> steps;
    for (int s = 0; s + 1 < ws.nKFrame; ++s)
        steps.push_back(ws.frame(s).nFrame);
    return steps;
}

} // namespace

FrameSequence::FrameSequence(const Workset &ws, bool roundTrip)
    : FrameSequence(stepsOf(ws), roundTrip)
{
}

FrameSequence::FrameSequence(std::vector<std::int32_t> steps, bool roundTrip)
    : mSteps(std::move(steps)), mRoundTrip(roundTrip)
{
    if (mSteps.empty())
        throw std::invalid_argument("a movie needs at least two key frames");
    for (std::int32_t n : mSteps) {
        if (n < 1)
            throw std::invalid_argument("a segment needs at least one step");
        mOnePass += n;
    }
}

FrameStep FrameSequence::at(std::int64_t f) const
{
    if (f < 0 || f >= total())
        throw std::out_of_range("frame number outside the sequence");
    const int segments = int(mSteps.size());
    if (f < mOnePass) {
        // Forward: frame 0 is step 0 of segment 0; every segment then adds
        // steps 1 .. N(s).
        if (f == 0)
            return {0, 0};
        std::int64_t rest = f;
        for (int s = 0; s < segments; ++s) {
            const std::int64_t n = mSteps[std::size_t(s)];
            if (rest <= n)
                return {s, int((100 * rest) / n)};
            rest -= n;
        }
    } else {
        // Back: segments from the last down to 0, steps 1 .. N(s) each at
        // (100 × (N − j)) / N.
        std::int64_t rest = f - mOnePass + 1;
        for (int s = segments - 1; s >= 0; --s) {
            const std::int64_t n = mSteps[std::size_t(s)];
            if (rest <= n)
                return {s, int((100 * (n - rest)) / n)};
            rest -= n;
        }
    }
    throw std::logic_error("frame sequence walk fell off its end");
}

std::string stillFileName(const std::string &basePath, std::int64_t f, const std::string &extension)
{
    return basePath + std::to_string(f) + extension;
}

} // namespace trelvan
