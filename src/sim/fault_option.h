#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sim/sim_faults.h"

namespace vantaro::sim {

inline constexpr const char* kFaultKinds =
    "silent, delay=MS, bad-checksum=N, wrong-address, garbage=N, overlong, "
    "exception=REG/CODE, answer=N, unplug";

// One fault of one drive as named on a command line, "ADDR:KIND" or "ADDR:KIND=VALUE" (see
// kFaultKinds), added to that drive's faults. False, with the reason in error, for a
// malformed text; faults are then unchanged.
bool ParseFaultOption(const std::string& text, std::map<uint8_t, SimFaults>& faults,
                      std::string& error);

}  // namespace vantaro::sim
