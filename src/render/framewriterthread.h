#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace trelvan {

class FrameSink;
class Image;

// One thread that hands frames to a sink, one frame at a time, so that the
// caller can render the next frame meanwhile. The caller hands a frame over,
// keeps its image unchanged until the write is collected, and collects every
// write before handing over the next.
class FrameWriterThread
{
public:
    // The outcome of one write: the frame and, when it failed, what it threw.
    struct Outcome
    {
        std::int64_t frame = 0;
        std::exception_ptr error;
    };

    explicit FrameWriterThread(FrameSink &sink);
    // Waits for a write in progress and ends the thread.
    ~FrameWriterThread();

    FrameWriterThread(const FrameWriterThread &) = delete;
    FrameWriterThread &operator=(const FrameWriterThread &) = delete;

    // Starts writing frame `frame` from `image`. Nothing may be in hand.
    void submit(std::int64_t frame, const Image &image);
    // The outcome of the frame in hand once it is written, waiting for it;
    // nothing when no frame is in hand.
    std::optional<Outcome> collect();
    // The outcome of the frame in hand if it is already written.
    std::optional<Outcome> tryCollect();

private:
    void loop();

    FrameSink &mSink;
    std::mutex mMutex;
    std::condition_variable mChanged;
    const Image *mImage = nullptr;
    std::int64_t mFrame = 0;
    bool mInHand = false;  // submitted and not yet collected
    bool mWriting = false; // the thread has not finished it yet
    bool mQuit = false;
    std::exception_ptr mError;
    std::thread mThread; // last: starts after the state above exists
};

} // namespace trelvan
