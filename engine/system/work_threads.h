#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads kept for work that runs beside the main thread (decoding pictures): starting
// a thread for each piece costs about as much as a small piece takes. The threads start with
// the first post; the destructor lets them finish what was posted, then joins them.
class WorkThreads {
  public:
    explicit WorkThreads(unsigned count);
    ~WorkThreads();
    WorkThreads(const WorkThreads&) = delete;
    WorkThreads& operator=(const WorkThreads&) = delete;

    // Any thread. Runs `fn` on one of the threads, in the order posted (on the caller's
    // thread when no thread could be started).
    void post(std::function<void()> fn);
    unsigned count() const { return count_; }

  private:
    void serve();
    const unsigned count_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool started_ = false, stopping_ = false;
};

}  // namespace engine
