/*
 * Changed and Tick share one lock and one due test, so a change either repaints at once or leaves
 * dirty_ for the next Tick.
 */
#include "operate/repaint_throttle.h"

namespace vantaro {

bool RepaintThrottle::DueLocked(Clock::TimePoint now) const {
    return !painted_ || ElapsedMs(last_, now) >= kMinIntervalMs;
}

bool RepaintThrottle::Changed(Clock::TimePoint now) {
    std::lock_guard guard(lock_);
    dirty_ = true;
    // Not due yet: dirty_ stays set for Tick.
    if (!DueLocked(now)) return false;
    dirty_ = false;
    painted_ = true;
    last_ = now;
    return true;
}

bool RepaintThrottle::Tick(Clock::TimePoint now) {
    std::lock_guard guard(lock_);
    if (!dirty_ || !DueLocked(now)) return false;
    dirty_ = false;
    painted_ = true;
    last_ = now;
    return true;
}

}  // namespace vantaro
