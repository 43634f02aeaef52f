#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Hands work from worker threads (web requests, ...) to the main thread. Only the main
// thread runs what is posted, in the order it was posted.
class Dispatcher {
  public:
    // Any thread.
    void post(std::function<void()> fn);
    // Main thread: runs everything posted so far (not what those calls post in turn);
    // returns how many ran.
    std::size_t drain();
    // Blocks until something is posted or `ms` pass; true when work is pending.
    bool waitFor(int ms);
    bool pending() const;
    // Runs after every post, on the posting thread (an event loop uses it to wake up).
    // It must be thread-safe and must not post.
    void setWakeup(std::function<void()> fn);

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::function<void()> wakeup_;
};

}  // namespace engine
