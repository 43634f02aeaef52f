/*
 * Runs posted functions on a fixed set of threads that share one queue under mutex_. post starts
 * the threads once, queues the work and wakes one thread; serve takes jobs from the front and runs
 * them outside the lock, so jobs may overlap.
 */
#include "engine/system/work_threads.h"

#include <algorithm>
#include <system_error>

namespace engine {

WorkThreads::WorkThreads(unsigned count) : count_(std::max(1u, count)) {}

WorkThreads::~WorkThreads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkThreads::post(std::function<void()> fn) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!started_) {
        started_ = true;
        try {
            while (threads_.size() < count_) threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for: those started serve the queue.
        }
    }
    if (threads_.empty()) {
        // Unlocked first, so that fn can itself call post without deadlocking.
        lock.unlock();
        fn();  // no thread to be had: the caller does the work
        return;
    }
    queue_.push_back(std::move(fn));
    lock.unlock();
    cv_.notify_one();
}

void WorkThreads::serve() {
    for (;;) {
        std::function<void()> fn;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue here means stopping_ is set; jobs still queued at shutdown are run
            // before this return is reached.
            if (queue_.empty()) return;
            fn = std::move(queue_.front());
            queue_.pop_front();
        }
        fn();
    }
}

}  // namespace engine
