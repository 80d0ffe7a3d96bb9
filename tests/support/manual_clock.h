#pragma once

#include <chrono>

#include "comm/clock.h"

namespace vantaro {

// A clock that only moves when told to, or when the code under test sleeps or waits.
class ManualClock : public Clock {
  public:
    TimePoint Now() override { return now_; }
    void SleepMs(int ms) override {
        if (ms > 0) {
            slept_ += ms;
            Advance(ms);
        }
    }
    void Advance(int ms) { now_ += std::chrono::milliseconds(ms); }
    int SleptMs() const { return slept_; }

  private:
    TimePoint now_{};
    int slept_ = 0;
};

}  // namespace vantaro
