#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vantaro::soak {

// The soak's window thread: runs posted work one piece at a time, in the order posted, as the
// tool's window thread runs its queued calls. A modal dialog runs the queue from inside a
// piece of work (RunUntil).
class WindowThread {
  public:
    WindowThread();
    ~WindowThread();
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    // Any thread. Work posted after Stop is dropped (false).
    bool Post(std::function<void()> fn);
    // Not from the window thread: runs fn there and returns once it has run (at once after
    // Stop, without running it).
    void Call(const std::function<void()>& fn);
    // Window thread: runs posted work until done() holds or the time is up; false when the
    // time ran out.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Pieces of work run so far: the watchdog's sign of life.
    uint64_t Ran() const { return ran_.load(); }
    // Runs what was posted before, then ends the thread.
    void Stop();

  private:
    void Run();
    // Runs the oldest piece, waiting up to waitMs for one; false when none came.
    bool RunOne(int waitMs);

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::atomic<uint64_t> ran_{0};
    std::thread thread_;
};

}  // namespace vantaro::soak
