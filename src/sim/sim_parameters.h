#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace vantaro::sim {

// One parameter register of a simulated drive, in raw 16-bit words.
struct SimParameter {
    uint16_t value = 0;   // what a read returns
    uint16_t stored = 0;  // what the drive would keep over a power cycle
    bool isSigned = false;
    // Absolute limits only: a limit given by another parameter is the tool's to check.
    std::optional<int32_t> minimum;
    std::optional<int32_t> maximum;
    uint32_t modifyLevel = 0;  // 0 any time, 1 only while stopped, 2 never
};

// Register address to parameter.
using SimParameterSet = std::map<uint16_t, SimParameter>;

// 0 when the drive accepts raw for this parameter, otherwise the exception code it answers.
uint8_t CheckParameterWrite(const SimParameter& parameter, uint16_t raw, bool running);

}  // namespace vantaro::sim
