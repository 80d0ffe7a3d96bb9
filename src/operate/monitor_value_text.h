#pragma once

#include <cstdint>
#include <string>

namespace vantaro {

// A reply's word as the monitor keeps it: sign-extended from 16 bits for a quantity whose
// ratio is negative, unsigned otherwise.
int32_t MonitorStoredValue(int32_t ratio, int32_t word);

// A kept value in display units: by the ratio's magnitude r, "%d" for 1, one decimal for 10,
// two for 100 and three (value / r) for any other.
std::string MonitorValueText(int32_t ratio, int32_t value);

}  // namespace vantaro
