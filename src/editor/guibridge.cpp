#include "editor/guibridge.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace trelvan {

struct GuiBridge::State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
};

GuiBridge::GuiBridge(QObject *context) : mContext(context), mState(std::make_shared<State>()) {}

GuiBridge::~GuiBridge()
{
    close();
}

bool GuiBridge::call(const std::function<void()> &job)
{
    if (QThread::currentThread() == mContext->thread()) {
        if (isClosed())
            return false;
        job();
        return true;
    }
    struct Call
    {
        bool started = false;
        bool done = false;
    };
    auto call = std::make_shared<Call>();
    {
        const std::lock_guard lock(mState->mutex);
        if (mState->closed)
            return false;
    }
    // The job is captured by reference: it lives until this call returns,
    // and it only runs while this call waits (a closed bridge never starts
    // it, and close() cannot release a call whose job is running, since
    // both happen on the event thread).
    const std::function<void()> *jobPtr = &job;
    QMetaObject::invokeMethod(
        mContext,
        [state = mState, call, jobPtr] {
            {
                const std::lock_guard lock(state->mutex);
                if (state->closed)
                    return;
                call->started = true;
            }
            (*jobPtr)();
            {
                const std::lock_guard lock(state->mutex);
                call->done = true;
            }
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mState->mutex);
    mState->changed.wait(lock, [&] { return call->done || (mState->closed && !call->started); });
    return call->done;
}

void GuiBridge::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(
        mContext,
        [state = mState, job = std::move(job)] {
            {
                const std::lock_guard lock(state->mutex);
                if (state->closed)
                    return;
            }
            job();
        },
        Qt::QueuedConnection);
}

void GuiBridge::close()
{
    {
        const std::lock_guard lock(mState->mutex);
        mState->closed = true;
    }
    mState->changed.notify_all();
}

bool GuiBridge::isClosed() const
{
    const std::lock_guard lock(mState->mutex);
    return mState->closed;
}

} // namespace trelvan
