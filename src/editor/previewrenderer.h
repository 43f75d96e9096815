#pragma once

#include "project/workset.h"
#include "render/framepreview.h"
#include "render/framesequence.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace trelvan {

// Renders the frames a live view asks for on a worker thread of its own, so
// that the event thread never waits for the engine.
//
// Requests are coalesced: a new request replaces one still waiting, and a
// render of an older request stops at its next row, so a fast drag never
// builds a queue. Finished pictures come back on the event thread through
// pictureReady().
class PreviewRenderer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        // The project as it was when asked: a copy that shares the images.
        std::shared_ptr<const Workset> project;
        FrameStep frame;
        int quality = 1;
        int step = 1;
    };

    // `threads`: how many threads compute the rows of one frame.
    explicit PreviewRenderer(int threads, QObject *parent = nullptr);
    ~PreviewRenderer() override;

    // Asks for a picture; answers the number of the request (counting from 1).
    std::uint64_t request(Request request);

    // Renders started so far, and those of them that ran to the last row
    // (the others were overtaken by a newer request).
    int rendersStarted() const { return mStarted.load(); }
    int rendersFinished() const { return mFinished.load(); }

signals:
    // The picture of request `serial`: sampled at the request's step, of the
    // project's aspect.
    void pictureReady(const QImage &picture, quint64 serial, int quality);

private:
    // Tells the engine to stop once a newer request came in.
    class Outdated;

    void run();

    FramePreview mPreview;
    const int mThreads;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::optional<Request> mPending;
    std::uint64_t mPendingSerial = 0;
    std::atomic<std::uint64_t> mLatest{0};
    std::atomic<int> mStarted{0};
    std::atomic<int> mFinished{0};
    bool mStop = false;
    std::thread mWorker; // last: started when everything above is ready
};

} // namespace trelvan
