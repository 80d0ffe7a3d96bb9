#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vantaro {

// The engine's port lock: re-entrant, and taken in the order asked for. In listen mode the
// communication thread holds the port for each wait for a character, one after the other; a
// plain mutex would let it take the port again before the window thread, waiting to read the
// settings or to close the line, ever got it.
class PortLock {
  public:
    void lock() {
        const auto self = std::this_thread::get_id();
        std::unique_lock guard(mutex_);
        if (owner_ == self) {
            ++depth_;
            return;
        }
        const uint64_t ticket = nextTicket_++;
        turn_.wait(guard, [&] { return depth_ == 0 && serving_ == ticket; });
        owner_ = self;
        depth_ = 1;
    }

    void unlock() {
        std::lock_guard guard(mutex_);
        if (--depth_ > 0) return;
        owner_ = std::thread::id();
        ++serving_;
        turn_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::thread::id owner_;
    int depth_ = 0;
    uint64_t nextTicket_ = 0;
    uint64_t serving_ = 0;
};

}  // namespace vantaro
