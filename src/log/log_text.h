#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "log/log_record.h"

namespace vantaro {

// At most this many frame bytes are shown: 66 times "XX " keeps the text within 200
// characters.
inline constexpr int kLogShownBytes = 66;
inline constexpr std::size_t kLogBytesTextSize = kLogShownBytes * 3 + 1;
inline constexpr std::size_t kLogFileLineSize =
    kLogTimeSize + 2 + kLogMessageSize + 2 + kLogBytesTextSize + 1;

// The local time as "2024-05-01 08:09:10 123".
void FormatLogTime(std::chrono::system_clock::time_point when, char (&out)[kLogTimeSize]);

// "%02X " for each shown byte ("** " for each byte of a password frame from the password on);
// empty without bytes.
// Returns the length written.
std::size_t FormatLogBytes(const LogRecord& record, char (&out)[kLogBytesTextSize]);

// One line of the log file: time, two tabs, message, two tabs, the bytes, a line feed.
std::size_t FormatLogFileLine(const LogRecord& record, char (&out)[kLogFileLineSize]);

}  // namespace vantaro
