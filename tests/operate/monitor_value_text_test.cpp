// The monitor's values as kept from a reply word and as shown by their ratio.
#include <gtest/gtest.h>

#include "operate/monitor_value_text.h"

namespace vantaro {

namespace {

struct ValueCase {
    int32_t ratio;
    int32_t word;
    const char* shown;
};

TEST(MonitorValueTextTest, AWordIsShownByItsRatio) {
    const ValueCase cases[] = {
        {-10, 0xFFF6, "-1.0"},    // signed quantity
        {10, 0xFFF6, "6552.6"},   // the same word unsigned
        {3, 10, "3.333"},         // any other ratio divides
        {1, 0xFFFF, "65535"},     // whole numbers as they are
        {-1, 0xFFFF, "-1"},       //
        {100, 1234, "12.34"},     //
        {-100, 0xFF9C, "-1.00"},  //
        {1000, 1500, "1.500"},    //
        {0, 42, "42"},            // no division by zero
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(MonitorValueText(c.ratio, MonitorStoredValue(c.ratio, c.word)), c.shown)
            << "ratio " << c.ratio << ", word " << c.word;
    }
}

}  // namespace

}  // namespace vantaro
