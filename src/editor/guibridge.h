#pragma once

#include <functional>
#include <memory>

class QObject;

namespace trelvan {

// Lets a worker thread have jobs run on the event thread, where widgets
// live: call() waits until the job has run (a modal dialog and its answers),
// post() does not wait.
//
// The event thread may close() the bridge (the window is going away and
// wants to wait for the worker): a worker waiting in call() then wakes at
// once, a job that has not started yet never runs, and every later call()
// answers false without running its job. So the event thread can wait for
// the worker without both waiting for each other.
class GuiBridge
{
public:
    // `context` lives on the event thread; jobs run in its thread and are
    // dropped if it is destroyed first.
    explicit GuiBridge(QObject *context);
    ~GuiBridge();

    GuiBridge(const GuiBridge &) = delete;
    GuiBridge &operator=(const GuiBridge &) = delete;

    // Worker thread: runs `job` on the event thread and waits for it. True
    // when it ran, false when the bridge was closed first. On the event
    // thread itself the job runs at once.
    bool call(const std::function<void()> &job);
    // Any thread: runs `job` on the event thread later, unless closed first.
    void post(std::function<void()> job);

    // Event thread: refuses further jobs and releases a waiting worker.
    void close();
    bool isClosed() const;

private:
    struct State;
    QObject *mContext;
    std::shared_ptr<State> mState;
};

} // namespace trelvan
