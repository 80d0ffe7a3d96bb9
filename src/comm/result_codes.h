#pragma once

#include <cstdint>

namespace vantaro {

// Outcome of one task: 0 success, 1..0x7F the drive's exception code, 0x80.. the engine's own.
namespace result {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kIllegalFunction = 0x01;
inline constexpr int32_t kIllegalAddress = 0x02;
inline constexpr int32_t kIllegalValue = 0x03;
inline constexpr int32_t kDeviceBusy = 0x06;
inline constexpr int32_t kWrongPassword = 0x10;
inline constexpr int32_t kDriveCheckError = 0x11;
inline constexpr int32_t kChangeRefused = 0x12;
inline constexpr int32_t kLocked = 0x13;
inline constexpr int32_t kTimeout = 0x80;
inline constexpr int32_t kInternal = 0x81;
inline constexpr int32_t kReadCall = 0x82;
inline constexpr int32_t kReadWait = 0x83;
inline constexpr int32_t kFormat = 0x84;
inline constexpr int32_t kTooLong = 0x85;
inline constexpr int32_t kWrongAddress = 0x86;
inline constexpr int32_t kWrongFunction = 0x87;
inline constexpr int32_t kTooShort = 0x88;
inline constexpr int32_t kChecksum = 0x89;
inline constexpr int32_t kWriteCall = 0x8A;
inline constexpr int32_t kWriteWait = 0x8B;
inline constexpr int32_t kDeleted = 0x8C;
inline constexpr int32_t kStopped = 0x8D;
// The engine's own failures start here: the drive may not have seen the request.
inline constexpr int32_t kLocalFailureFirst = kTimeout;
// How often a request that failed locally is sent again before its failure is reported.
inline constexpr int kLocalRetries = 3;
}  // namespace result

// The fixed Chinese text of a result code; "未知错误" for any code without one.
const char* ResultText(int32_t code);

}  // namespace vantaro
