#pragma once

#include <mutex>

#include "comm/clock.h"

namespace vantaro {

// When a view whose values change on the communication thread repaints: never per value, at
// most once per interval, from a change when the last repaint is long enough ago and
// otherwise from the view's tick, and only when something changed.
class RepaintThrottle {
  public:
    static constexpr int kMinIntervalMs = 45;

    // Any thread: a value changed. True when the view should repaint at once.
    bool Changed(Clock::TimePoint now);
    // The view's tick: true when a change waits and the interval has passed.
    bool Tick(Clock::TimePoint now);

  private:
    bool DueLocked(Clock::TimePoint now) const;

    std::mutex lock_;
    bool dirty_ = false;
    bool painted_ = false;
    Clock::TimePoint last_{};
};

}  // namespace vantaro
