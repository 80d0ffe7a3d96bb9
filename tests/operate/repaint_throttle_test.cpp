// When the monitor's view repaints: at once after a quiet spell, otherwise from its tick, and
// never more often than once per 45 ms however fast values come.
#include <gtest/gtest.h>

#include "manual_clock.h"
#include "operate/repaint_throttle.h"

namespace vantaro {

namespace {

TEST(RepaintThrottleTest, AFloodOfValuesRepaintsAtMostOncePer45Ms) {
    ManualClock clock;
    RepaintThrottle throttle;
    int repaints = 0;
    int values = 0;
    // A value every 2 ms for a second, the view's tick every 15 ms.
    for (int ms = 0; ms < 1000; ms += 1) {
        if (ms % 2 == 0) {
            ++values;
            repaints += throttle.Changed(clock.Now()) ? 1 : 0;
        }
        if (ms % 15 == 0) repaints += throttle.Tick(clock.Now()) ? 1 : 0;
        clock.Advance(1);
    }
    EXPECT_EQ(values, 500);
    EXPECT_LE(repaints, 1000 / RepaintThrottle::kMinIntervalMs + 1);
    EXPECT_GE(repaints, 1000 / (RepaintThrottle::kMinIntervalMs + 15));
}

TEST(RepaintThrottleTest, TheTickRepaintsOnlyAChangeThatWaits) {
    ManualClock clock;
    RepaintThrottle throttle;
    EXPECT_FALSE(throttle.Tick(clock.Now()));
    EXPECT_TRUE(throttle.Changed(clock.Now()));  // the first change after quiet: at once
    clock.Advance(10);
    EXPECT_FALSE(throttle.Changed(clock.Now()));  // too soon: it waits
    EXPECT_FALSE(throttle.Tick(clock.Now()));
    clock.Advance(35);
    EXPECT_TRUE(throttle.Tick(clock.Now()));  // the waiting change, 45 ms after the last
    clock.Advance(100);
    EXPECT_FALSE(throttle.Tick(clock.Now()));  // nothing changed since
}

}  // namespace

}  // namespace vantaro
