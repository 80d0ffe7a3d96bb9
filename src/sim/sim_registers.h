#pragma once

#include <cstdint>

namespace vantaro::sim {

// The registers every drive has, whatever its type.
inline constexpr uint16_t kRunCommandRegister = 0x1000;
inline constexpr uint16_t kRunStatusRegister = 0x1001;
inline constexpr uint16_t kSetpointRegister = 0x2000;
inline constexpr uint16_t kTypeCodeRegister = 0x3016;
inline constexpr uint16_t kPasswordRegister = 0x4000;
inline constexpr uint16_t kLockRegister = 0x4001;
inline constexpr uint16_t kLockWord = 0x55AA;
// A parameter write with this bit set is taken without being stored.
inline constexpr uint16_t kDoNotStoreBit = 0x8000;

inline constexpr int16_t kSetpointLimit = 10000;

enum SimRunCommand : uint16_t {
    kForwardRun = 1,
    kReverseRun = 2,
    kForwardJog = 3,
    kReverseJog = 4,
    kRampStop = 5,
    kCoastStop = 6,
    kFaultReset = 7,
    kJogStop = 8,
};

enum SimRunStatus : uint16_t {
    kStatusForward = 1,
    kStatusReverse = 2,
    kStatusStandby = 3,
    kStatusFault = 4,
    kStatusOffline = 5,
};

// Exception codes the drives answer with.
inline constexpr uint8_t kExceptionIllegalFunction = 0x01;
inline constexpr uint8_t kExceptionIllegalAddress = 0x02;
inline constexpr uint8_t kExceptionIllegalValue = 0x03;
inline constexpr uint8_t kExceptionWrongPassword = 0x10;
inline constexpr uint8_t kExceptionChangeRefused = 0x12;
inline constexpr uint8_t kExceptionLocked = 0x13;

}  // namespace vantaro::sim
