/*
 * Passes callables between threads through one queue guarded by a mutex. Neither the callables nor
 * the wakeup run under that lock, so a callable may post again without deadlock.
 */
#include "engine/system/dispatcher.h"

#include <chrono>

namespace engine {

void Dispatcher::post(std::function<void()> fn) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(fn));
        wake = wakeup_;
    }
    cv_.notify_all();
    if (wake) wake();
}

void Dispatcher::setWakeup(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    wakeup_ = std::move(fn);
}

std::size_t Dispatcher::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the whole queue bounds the run: with three queued and one of them posting a
        // fourth, this returns 3 and the fourth waits for the next drain.
        batch.swap(queue_);
    }
    for (auto& fn : batch) {
        if (fn) fn();
    }
    return batch.size();
}

bool Dispatcher::waitFor(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !queue_.empty(); });
    return !queue_.empty();
}

bool Dispatcher::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
}

}  // namespace engine
