#pragma once

#include "render/renderprogress.h"

#include <chrono>
#include <cstdint>
#include <mutex>

namespace trelvan {

class GrowDialog;

// The engine's progress reports, passed from the rendering worker to the
// progress dialog on the event thread. Each report sends the rows finished
// since the last one (rows above the reported row are no longer written, so
// they can be copied while other threads go on) and the bar length, then
// pauses the worker so that the event thread gets time to repaint.
//
// Reports and finished frames may come from two threads at once. The
// dialog must outlive every call; the run disposes of it only after its
// last frame.
class GrowProgress : public RenderProgress
{
public:
    // `height` is the output height.
    GrowProgress(GrowDialog *dialog, int height);

    void showProgress(const Image &result, int row, std::int64_t framesDone,
                      std::int64_t totalFrames) override;
    // Shows the rows of finished frame `frame` that no report has shown yet,
    // unless a later frame has begun to show. May come from another thread
    // than the reports (a movie's writer).
    void frameFinished(const Image &image, std::int64_t frame, std::int64_t totalFrames);

    // The pause after each report.
    std::chrono::milliseconds pause{50};

private:
    void sendRows(const Image &image, int from, int to, std::int64_t framesDone,
                  std::int64_t totalFrames, int barRow);

    GrowDialog *mDialog;
    int mHeight;
    std::mutex mMutex;
    std::int64_t mFrame = -1;
    int mRowsShown = 0;
};

} // namespace trelvan
