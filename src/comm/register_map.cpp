#include "comm/register_map.h"

bool IsValidRunStatus(int32_t value) {
    return value >= 1 && value <= 5;
}

int32_t SetpointFromRegister(int32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

uint16_t SetpointToRegister(int32_t setpoint) {
    return static_cast<uint16_t>(setpoint & 0xFFFF);
}

uint16_t ParameterWriteAddress(uint16_t address, int32_t eepromMode) {
    return eepromMode == kEepromDoNotStore ? static_cast<uint16_t>(address | reg::kDoNotStoreBit)
                                           : address;
}

RunCommand JogCommand(bool forward, bool alreadyJoggingThatWay) {
    if (alreadyJoggingThatWay) return RunCommand::JogStop;
    return forward ? RunCommand::ForwardJog : RunCommand::ReverseJog;
}

int QueueTypeRead(CCommEngine& engine, int32_t taskClass, uint8_t node, TaskCallback callback,
                  uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionRead, reg::kTypeCode, callback, context1,
                          context2, 0);
}

int QueueStatusRead(CCommEngine& engine, int32_t taskClass, uint8_t node, TaskCallback callback,
                    uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionRead, reg::kRunStatus, callback, context1,
                          context2, 0);
}

int QueueRunCommand(CCommEngine& engine, int32_t taskClass, uint8_t node, RunCommand command,
                    TaskCallback callback, uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionWrite, reg::kRunCommand, callback, context1,
                          context2, static_cast<int32_t>(command));
}

int QueueSetpointRead(CCommEngine& engine, int32_t taskClass, uint8_t node, TaskCallback callback,
                      uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionRead, reg::kSetpoint, callback, context1,
                          context2, 0);
}

int QueueSetpointWrite(CCommEngine& engine, int32_t taskClass, uint8_t node, int32_t setpoint,
                       TaskCallback callback, uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionWrite, reg::kSetpoint, callback, context1,
                          context2, SetpointToRegister(setpoint));
}

int QueueUnlock(CCommEngine& engine, int32_t taskClass, uint8_t node, uint16_t password,
                TaskCallback callback, uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionWrite, reg::kPassword, callback, context1,
                          context2, password);
}

int QueueLock(CCommEngine& engine, int32_t taskClass, uint8_t node, TaskCallback callback,
              uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionWrite, reg::kLock, callback, context1, context2,
                          reg::kLockValue);
}

int QueueParameterRead(CCommEngine& engine, int32_t taskClass, uint8_t node, uint16_t address,
                       TaskCallback callback, uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionRead, address, callback, context1, context2, 0);
}

int QueueParameterWrite(CCommEngine& engine, int32_t taskClass, uint8_t node, uint16_t address,
                        uint16_t value, int32_t eepromMode, TaskCallback callback,
                        uintptr_t context1, uintptr_t context2) {
    return engine.AddTask(taskClass, node, kFunctionWrite,
                          ParameterWriteAddress(address, eepromMode), callback, context1, context2,
                          value);
}
