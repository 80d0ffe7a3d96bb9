#pragma once

#include <chrono>
#include <thread>

namespace vantaro {

// Time as the line code sees it. Tests swap in a manual clock so that time-outs and quiet
// times pass without waiting.
class Clock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint Now() = 0;
    virtual void SleepMs(int ms) = 0;
};

class SystemClock : public Clock {
  public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void SleepMs(int ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

inline int ElapsedMs(Clock::TimePoint from, Clock::TimePoint to) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

}  // namespace vantaro
