#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace trelvan {

// Processors this process may run on (at least 1).
int usableProcessors();

// Runs `make(k)` for every k below `count` on up to `threads` threads and hands
// the results to `take(k, result)` on the calling thread in the order k = 0, 1,
// 2, ..., each as soon as it and every result before it are ready. So what
// `take` does (console lines, say) comes out exactly as from a plain loop.
// An exception from `make` reaches the caller at its place in that order;
// the work already started is finished first.
template <typename Make, typename Take>
void runInOrder(std::size_t count, int threads, Make make, Take take)
{
    using Result = decltype(make(std::size_t(0)));
    if (threads <= 1 || count <= 1) {
        for (std::size_t k = 0; k < count; ++k)
            take(k, make(k));
        return;
    }
    struct Slot
    {
        std::optional<Result> result;
        std::exception_ptr error;
        bool done = false;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable ready;
    std::size_t next = 0;
    bool stop = false;

    const auto work = [&] {
        for (;;) {
            std::size_t k = 0;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (stop || next == count)
                    return;
                k = next++;
            }
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(make(k));
            } catch (...) {
                error = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                slots[k].result = std::move(result);
                slots[k].error = error;
                slots[k].done = true;
            }
            ready.notify_all();
        }
    };
    std::vector<std::thread> workers;
    const std::size_t n = std::min<std::size_t>(std::size_t(threads), count);
    for (std::size_t t = 0; t < n; ++t)
        workers.emplace_back(work);

    std::exception_ptr failure;
    for (std::size_t k = 0; k < count && !failure; ++k) {
        Slot slot;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return slots[k].done; });
            slot = std::move(slots[k]);
        }
        if (slot.error) {
            failure = slot.error;
        } else {
            try {
                take(k, std::move(*slot.result));
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
    }
    for (std::thread &t : workers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace trelvan
