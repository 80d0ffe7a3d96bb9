#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vantaro {

// The engine's task lock: re-entrant, because completions run with it held and may add
// tasks; and able to let go of every level while a canceller waits for a running task.
class TaskLock {
  public:
    void lock() {
        const auto self = std::this_thread::get_id();
        std::unique_lock guard(mutex_);
        if (owner_ == self) {
            ++depth_;
            return;
        }
        free_.wait(guard, [this] { return depth_ == 0; });
        owner_ = self;
        depth_ = 1;
    }

    void unlock() {
        std::lock_guard guard(mutex_);
        if (--depth_ == 0) {
            owner_ = std::thread::id();
            free_.notify_one();
        }
    }

    // Gives up every level held by this thread; returns how many to take back.
    int ReleaseAll() {
        std::lock_guard guard(mutex_);
        const int depth = depth_;
        depth_ = 0;
        owner_ = std::thread::id();
        free_.notify_one();
        return depth;
    }

    void Reacquire(int depth) {
        std::unique_lock guard(mutex_);
        free_.wait(guard, [this] { return depth_ == 0; });
        owner_ = std::this_thread::get_id();
        depth_ = depth;
    }

  private:
    std::mutex mutex_;
    std::condition_variable free_;
    std::thread::id owner_;
    int depth_ = 0;
};

// An auto-reset event: one wait consumes one signal.
class TaskEvent {
  public:
    void Signal() {
        std::lock_guard guard(mutex_);
        signaled_ = true;
        cv_.notify_one();
    }

    // True when signaled within timeoutMs.
    bool WaitFor(int timeoutMs) {
        std::unique_lock guard(mutex_);
        const bool got =
            cv_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return signaled_; });
        signaled_ = false;
        return got;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signaled_ = false;
};

}  // namespace vantaro
