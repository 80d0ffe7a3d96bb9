#pragma once

#include <cstdint>

namespace vantaro {

inline constexpr int32_t kLogCapacity = 10000;
// One slot stays free so that a full list still tells the oldest record from the newest.
inline constexpr int32_t kLogMaxRows = kLogCapacity - 1;
inline constexpr int kLogTimeSize = 30;
inline constexpr int kLogMessageSize = 100;
inline constexpr int kLogFrameSize = 102;

// One entry of the frame log, written in place in the ring.
struct LogRecord {
    char time[kLogTimeSize];
    char message[kLogMessageSize];
    uint8_t frame[kLogFrameSize];
    uint32_t frameLength;
    // The frame carried the drive password: every byte from its value on (the value, the
    // checksum and anything after) is blanked in the ring and shows as "**" wherever the record
    // is read, so that no check byte gives the password away.
    bool passwordHidden;
};

}  // namespace vantaro
