#pragma once

#include <cstddef>

namespace vantaro {

// The least one RTU exchange at 19200 baud can take with the tool's timing: the request's and
// the reply's line time (11 bits a character), the 16 ms of silence that ends the reply and
// the 15 ms quiet time before the next request.
inline double ExchangeFloorMs(size_t requestCharacters, size_t replyCharacters) {
    constexpr double kBitsPerCharacter = 11;
    constexpr double kBaud = 19200;
    constexpr double kInterByteLimitMs = 16;
    constexpr double kQuietMs = 15;
    const auto characters = static_cast<double>(requestCharacters + replyCharacters);
    return 1000.0 * kBitsPerCharacter * characters / kBaud + kInterByteLimitMs + kQuietMs;
}

}  // namespace vantaro
