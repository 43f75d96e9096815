#pragma once

#include "render/renderprogress.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace trelvan::cli {

// Progress of a run on standard error: a bar redrawn in place (frames done,
// frames per second, time left) when standard error is a terminal, else one
// line per finished output; nothing when quiet. The bar follows the frame
// being rendered (frames of the run before it, and its rows); there is no
// pause.
class ConsoleProgress : public RenderProgress
{
public:
    // `frames` outputs in all; the run's first frame has the number `firstFrame`.
    ConsoleProgress(std::int64_t frames, bool quiet, std::int64_t firstFrame = 0);
    ~ConsoleProgress() override;

    void showProgress(const Image &result, int row, std::int64_t framesDone,
                      std::int64_t totalFrames) override;

    // One frame of the run finished; `what` names the output it went to.
    void frameFinished(const std::string &what);
    // Ends the bar's line before anything else is printed.
    void finish();

private:
    void drawBar(double framesDone);

    std::int64_t mFrames;
    std::int64_t mFirstFrame;
    std::int64_t mDone = 0;
    bool mQuiet;
    bool mTerminal;
    bool mBarShown = false;
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

} // namespace trelvan::cli
