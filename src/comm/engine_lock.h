#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vantaro {

// The engine's locks, of its tasks and of its port: re-entrant, because completions run with
// the task lock held and may add tasks; taken in the order asked for, because in listen mode
// the communication thread holds the port for one wait for a character after the other, and a
// plain mutex would let it take the port again before the window thread, waiting to read the
// settings or to close the line, ever got it; and able to let go of every level while a
// canceller waits for a running task.
class EngineLock {
  public:
    void lock() {
        std::unique_lock guard(mutex_);
        if (owner_ == std::this_thread::get_id()) {
            ++depth_;
            return;
        }
        TakeTurn(guard, 1);
    }

    void unlock() {
        std::lock_guard guard(mutex_);
        if (--depth_ == 0) PassOn();
    }

    // Gives up every level held by this thread; returns how many to take back.
    int ReleaseAll() {
        std::lock_guard guard(mutex_);
        const int depth = depth_;
        depth_ = 0;
        PassOn();
        return depth;
    }

    void Reacquire(int depth) {
        std::unique_lock guard(mutex_);
        TakeTurn(guard, depth);
    }

  private:
    void TakeTurn(std::unique_lock<std::mutex>& guard, int depth) {
        const uint64_t ticket = nextTicket_++;
        turn_.wait(guard, [&] { return depth_ == 0 && serving_ == ticket; });
        owner_ = std::this_thread::get_id();
        depth_ = depth;
    }

    void PassOn() {
        owner_ = std::thread::id();
        ++serving_;
        turn_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable turn_;
    std::thread::id owner_;
    int depth_ = 0;
    uint64_t nextTicket_ = 0;
    uint64_t serving_ = 0;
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
