#pragma once

#include <cstdint>
#include <vector>

namespace vantaro::sim {

// One well-formed request seen on the line, whoever it was addressed to.
struct SimRequest {
    uint8_t node = 0;
    uint8_t function = 0;
    uint16_t address = 0;        // start register, or the sub-function of function 8
    uint16_t word = 0;           // register count of a read, value of a single write
    std::vector<uint8_t> frame;  // node to last data byte, without the checksum
};

}  // namespace vantaro::sim
