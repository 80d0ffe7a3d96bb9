#include "operate/monitor_value_text.h"

#include <cstdlib>

#include "base/format_text.h"

namespace vantaro {

int32_t MonitorStoredValue(int32_t ratio, int32_t word) {
    const auto bits = static_cast<uint16_t>(word);
    return ratio < 0 ? static_cast<int16_t>(bits) : bits;
}

std::string MonitorValueText(int32_t ratio, int32_t value) {
    const int32_t r = std::abs(ratio);
    // A ratio of 0 would divide by zero: such a quantity is shown as it is read.
    if (r <= 1) return FormatText("%d", value);
    if (r == 10) return FormatText("%0.1f", value * 0.1);
    if (r == 100) return FormatText("%0.2f", value * 0.01);
    return FormatText("%0.3f", static_cast<double>(value) / r);
}

}  // namespace vantaro
