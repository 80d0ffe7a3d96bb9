#pragma once

#include <cstdint>
#include <vector>

namespace vantaro::sim {

inline constexpr uint8_t kReadHolding = 3;
inline constexpr uint8_t kWriteSingle = 6;

// The big-endian word of a frame at a byte offset; 0 past its end.
inline uint16_t FrameWord(const std::vector<uint8_t>& frame, size_t at) {
    return frame.size() > at + 1 ? static_cast<uint16_t>((frame[at] << 8) | frame[at + 1]) : 0;
}

// One well-formed request seen on the line, whoever it was addressed to.
struct SimRequest {
    uint8_t node = 0;
    uint8_t function = 0;
    uint16_t address = 0;        // start register, or the sub-function of function 8
    uint16_t word = 0;           // register count of a read, value of a single write
    std::vector<uint8_t> frame;  // node to last data byte, without the checksum
};

}  // namespace vantaro::sim
