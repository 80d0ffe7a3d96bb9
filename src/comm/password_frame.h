#pragma once

#include <cstdint>

#include "comm/register_map.h"

namespace vantaro {

// The drive password travels as the value of a function 6 write to its register, in the
// request and in the drive's echo. From the value on, every byte of such a frame (the value,
// the CRC or LRC, anything after them) depends on the password: a log shows none of them.
inline constexpr int32_t kPasswordFirstByte = 4;

inline bool IsPasswordFrame(const uint8_t* frame, int32_t length) {
    return length > kPasswordFirstByte && frame[1] == kFunctionWrite &&
           frame[2] == (reg::kPassword >> 8) && frame[3] == (reg::kPassword & 0xFF);
}

}  // namespace vantaro
