#pragma once

#include <cstdint>

#include "comm/comm_engine.h"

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
int QueueTypeRead(CCommEngine& engine, int32_t taskClass, uint8_t node, TaskCallback callback,
                  uintptr_t context1, uintptr_t context2);
int QueueStatusRead(CCommEngine& engine, int32_t taskClass, uint8_t node, TaskCallback callback,
                    uintptr_t context1, uintptr_t context2);
int QueueRunCommand(CCommEngine& engine, int32_t taskClass, uint8_t node, RunCommand command,
                    TaskCallback callback, uintptr_t context1, uintptr_t context2);
int QueueSetpointRead(CCommEngine& engine, int32_t taskClass, uint8_t node, TaskCallback callback,
                      uintptr_t context1, uintptr_t context2);
int QueueSetpointWrite(CCommEngine& engine, int32_t taskClass, uint8_t node, int32_t setpoint,
                       TaskCallback callback, uintptr_t context1, uintptr_t context2);
int QueueUnlock(CCommEngine& engine, int32_t taskClass, uint8_t node, uint16_t password,
                TaskCallback callback, uintptr_t context1, uintptr_t context2);
int QueueLock(CCommEngine& engine, int32_t taskClass, uint8_t node, TaskCallback callback,
              uintptr_t context1, uintptr_t context2);
int QueueParameterRead(CCommEngine& engine, int32_t taskClass, uint8_t node, uint16_t address,
                       TaskCallback callback, uintptr_t context1, uintptr_t context2);
int QueueParameterWrite(CCommEngine& engine, int32_t taskClass, uint8_t node, uint16_t address,
                        uint16_t value, int32_t eepromMode, TaskCallback callback,
                        uintptr_t context1, uintptr_t context2);
