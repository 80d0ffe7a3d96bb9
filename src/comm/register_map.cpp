/*
 * Converts drive values to and from their register form. Each named request is queued on the
 * engine as one AddTask call with a fixed function, register and value; reads pass 0 as the value.
 */
#include "comm/register_map.h"

namespace vantaro {

bool IsValidRunStatus(int32_t value) {
    return value >= 1 && value <= 5;
}

int32_t SetpointFromRegister(int32_t value) {
    // Keeps the low 16 bits and reads them as signed, so 0xFFFE gives -2.
    return static_cast<int16_t>(value & 0xFFFF);
}

uint16_t SetpointToRegister(int32_t setpoint) {
    // -2 becomes 0xFFFE; any bits above the low 16 are dropped.
    return static_cast<uint16_t>(setpoint & 0xFFFF);
}

uint16_t ParameterWriteAddress(uint16_t address, int32_t eepromMode) {
    // Only kEepromDoNotStore sets the bit: address 0x0105 becomes 0x8105, and any other mode
    // writes the address unchanged.
    return eepromMode == kEepromDoNotStore ? static_cast<uint16_t>(address | reg::kDoNotStoreBit)
                                           : address;
}

RunCommand JogCommand(bool forward, bool alreadyJoggingThatWay) {
    // A second press in the same direction stops the jog instead of sending it again.
    if (alreadyJoggingThatWay) return RunCommand::JogStop;
    return forward ? RunCommand::ForwardJog : RunCommand::ReverseJog;
}

int QueueTypeRead(CCommEngine& engine, TaskClass taskClass, uint8_t node, const Completion& done) {
    return engine.AddTask(taskClass, node, kFunctionRead, reg::kTypeCode, done, 0);
}

int QueueStatusRead(CCommEngine& engine, TaskClass taskClass, uint8_t node,
                    const Completion& done) {
    return engine.AddTask(taskClass, node, kFunctionRead, reg::kRunStatus, done, 0);
}

int QueueRunCommand(CCommEngine& engine, TaskClass taskClass, uint8_t node, RunCommand command,
                    const Completion& done) {
    return engine.AddTask(taskClass, node, kFunctionWrite, reg::kRunCommand, done,
                          static_cast<int32_t>(command));
}

int QueueSetpointRead(CCommEngine& engine, TaskClass taskClass, uint8_t node,
                      const Completion& done) {
    return engine.AddTask(taskClass, node, kFunctionRead, reg::kSetpoint, done, 0);
}

int QueueSetpointWrite(CCommEngine& engine, TaskClass taskClass, uint8_t node, int32_t setpoint,
                       const Completion& done) {
    return engine.AddTask(taskClass, node, kFunctionWrite, reg::kSetpoint, done,
                          SetpointToRegister(setpoint));
}

int QueueUnlock(CCommEngine& engine, TaskClass taskClass, uint8_t node, uint16_t password,
                const Completion& done) {
    // The password is the write value of the password register, which is the frame IsPasswordFrame
    // picks out.
    return engine.AddTask(taskClass, node, kFunctionWrite, reg::kPassword, done, password);
}

int QueueLock(CCommEngine& engine, TaskClass taskClass, uint8_t node, const Completion& done) {
    // The value is always kLockValue.
    return engine.AddTask(taskClass, node, kFunctionWrite, reg::kLock, done, reg::kLockValue);
}

int QueueParameterRead(CCommEngine& engine, TaskClass taskClass, uint8_t node, uint16_t address,
                       const Completion& done) {
    return engine.AddTask(taskClass, node, kFunctionRead, address, done, 0);
}

int QueueParameterWrite(CCommEngine& engine, TaskClass taskClass, uint8_t node, uint16_t address,
                        uint16_t value, int32_t eepromMode, const Completion& done) {
    // The do-not-store choice goes into the register address, not the written value.
    return engine.AddTask(taskClass, node, kFunctionWrite,
                          ParameterWriteAddress(address, eepromMode), done, value);
}

}  // namespace vantaro
