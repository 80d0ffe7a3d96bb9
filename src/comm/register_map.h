#pragma once

#include <cstdint>

#include "comm/comm_engine.h"

namespace vantaro {

// The drive's fixed registers and the requests every part of the tool sends to them.
namespace reg {
inline constexpr uint16_t kRunCommand = 0x1000;
inline constexpr uint16_t kRunStatus = 0x1001;
inline constexpr uint16_t kSetpoint = 0x2000;
inline constexpr uint16_t kTypeCode = 0x3016;
inline constexpr uint16_t kPassword = 0x4000;
inline constexpr uint16_t kLock = 0x4001;
inline constexpr uint16_t kLockValue = 0x55AA;
// A parameter write with this bit set is taken by the drive without storing it.
inline constexpr uint16_t kDoNotStoreBit = 0x8000;
}  // namespace reg

inline constexpr uint8_t kFunctionRead = 3;
inline constexpr uint8_t kFunctionWrite = 6;
inline constexpr uint8_t kBroadcastNode = 0;
// How often a monitored node's type code is read again.
inline constexpr uint32_t kTypeWatchPeriodMs = 60000;

enum class RunCommand : uint16_t {
    ForwardRun = 1,
    ReverseRun = 2,
    ForwardJog = 3,
    ReverseJog = 4,
    RampStop = 5,
    CoastStop = 6,
    FaultReset = 7,
    JogStop = 8,
};

// Refresh rates of monitored quantities: the texts offered and their periods (0: none).
inline constexpr int kRefreshRateCount = 8;
inline constexpr const char* kRefreshRateTexts[kRefreshRateCount] = {
    "不刷新", "10秒", "5秒", "2秒", "1秒", "1/2秒", "1/4秒", "1/5秒"};
inline constexpr uint32_t kRefreshRatePeriodsMs[kRefreshRateCount] = {0,    10000, 5000, 2000,
                                                                      1000, 500,   250,  200};

// Run status values 1..5 are valid status replies; any other is a bad reply.
bool IsValidRunStatus(int32_t value);
// The setpoint register holds a signed value in two's complement.
int32_t SetpointFromRegister(int32_t value);
uint16_t SetpointToRegister(int32_t setpoint);
// The register a parameter write goes to: the "不存" mode sets the do-not-store bit.
uint16_t ParameterWriteAddress(uint16_t address, int32_t eepromMode);

// A jog button sends its jog, or jog stop when the node already jogs that way.
RunCommand JogCommand(bool forward, bool alreadyJoggingThatWay);

// Requests by name; each returns what AddTask returns.
int QueueTypeRead(CCommEngine& engine, TaskClass taskClass, uint8_t node, const Completion& done);
int QueueStatusRead(CCommEngine& engine, TaskClass taskClass, uint8_t node, const Completion& done);
int QueueRunCommand(CCommEngine& engine, TaskClass taskClass, uint8_t node, RunCommand command,
                    const Completion& done);
int QueueSetpointRead(CCommEngine& engine, TaskClass taskClass, uint8_t node,
                      const Completion& done);
int QueueSetpointWrite(CCommEngine& engine, TaskClass taskClass, uint8_t node, int32_t setpoint,
                       const Completion& done);
int QueueUnlock(CCommEngine& engine, TaskClass taskClass, uint8_t node, uint16_t password,
                const Completion& done);
int QueueLock(CCommEngine& engine, TaskClass taskClass, uint8_t node, const Completion& done);
int QueueParameterRead(CCommEngine& engine, TaskClass taskClass, uint8_t node, uint16_t address,
                       const Completion& done);
int QueueParameterWrite(CCommEngine& engine, TaskClass taskClass, uint8_t node, uint16_t address,
                        uint16_t value, int32_t eepromMode, const Completion& done);

}  // namespace vantaro
