#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantaro {

inline constexpr int kScopeChannelSlots = 50;
// The loaders fill one slot less than the table holds.
inline constexpr int kMaxScopeChannels = 49;

struct AnalogChannel {
    uint32_t address = 0;     // non-zero register
    std::string name;         // at most 99 GBK bytes
    int16_t ratio = 0;        // non-zero; negative marks a signed quantity
    int32_t latestValue = 0;  // written by the analog scope
    uint8_t node = 0;         // the drive the analog scope samples
};

struct TerminalChannel {
    uint32_t address = 0;      // non-zero register
    std::string name;          // at most 99 GBK bytes
    uint8_t bit = 0;           // 0..15: the bit of the register carrying the terminal
    uint8_t node = 0;          // the drive the terminal scope samples
    uint32_t direction = 0;    // 0 input "输入", 1 output "输出"
    uint32_t latestLevel = 0;  // 0 or 1, written by the terminal scope
};

// The quantities the analog scope can trace.
struct AnalogChannelTable {
    uint32_t count = 0;
    std::array<AnalogChannel, kScopeChannelSlots> channels;
};

// The on/off terminals the terminal scope can trace.
struct TerminalChannelTable {
    uint32_t count = 0;
    std::array<TerminalChannel, kScopeChannelSlots> channels;
};

}  // namespace vantaro
