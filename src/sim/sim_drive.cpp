/*
 * Models one drive's registers. Execute takes a request without address or checksum, dispatches on
 * the function code and returns the reply bytes, while Peek, Poke and StoredValue give the bus
 * owner direct access. Every entry that reads or changes state first advances motion_ to the given
 * time with the current run state, so live values reflect the time since the last call. Addresses
 * other than the fixed run, status, setpoint and type registers are looked up as live quantities,
 * terminal words, then parameters. A password lock blocks only parameter reads and writes from the
 * line.
 */
#include "sim/sim_drive.h"

#include <algorithm>
#include <cstdlib>

#include "config/drive_types.h"
#include "sim/sim_registers.h"
#include "sim/sim_request.h"

namespace vantaro::sim {

namespace {
constexpr uint8_t kDiagnostics = 8;
constexpr uint16_t kReturnQueryData = 0;
// Largest register count per read; 125 words keeps the byte count, 250, within one byte.
constexpr uint16_t kMaxReadCount = 125;

void PutWord(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word >> 8));
    out.push_back(static_cast<uint8_t>(word & 0xFF));
}

std::vector<uint8_t> Exception(uint8_t function, uint8_t code) {
    return {static_cast<uint8_t>(function | 0x80), code};
}
}  // namespace

SimDrive::SimDrive(const SimDriveSetup& setup, const SimLiveTables& live, Clock::TimePoint now)
    : address_(setup.address),
      typeCode_(TypeCodeOfDriveType(setup.driveType)),
      password_(setup.password),
      locked_(setup.password.has_value()),
      parameters_(setup.parameters),
      live_(live),
      motion_(setup.address, now) {}

bool SimDrive::Running() const {
    return status_ == kStatusForward || status_ == kStatusReverse;
}

// setHz scales the setpoint's magnitude linearly, truncated by integer division: half of
// kSetpointLimit gives half of kMaxFrequencyHz in either direction. While jogging, the fixed jog
// frequency applies instead.
DriveState SimDrive::State() const {
    DriveState state;
    state.running = Running();
    state.reverse = status_ == kStatusReverse;
    state.jogging = jogging_;
    state.fault = status_ == kStatusFault;
    state.setpoint = setpoint_;
    state.setHz = jogging_
                      ? kJogFrequencyHz
                      : std::abs(static_cast<int>(setpoint_)) * kMaxFrequencyHz / kSetpointLimit;
    return state;
}

const SimLiveRegister* SimDrive::FindLive(uint16_t reg) const {
    for (const SimLiveRegister& live : live_.quantities) {
        if (live.address == reg) return &live;
    }
    return nullptr;
}

bool SimDrive::IsTerminalWord(uint16_t reg) const {
    return std::any_of(live_.terminalBits.begin(), live_.terminalBits.end(),
                       [reg](const SimTerminalBit& bit) { return bit.address == reg; });
}

std::vector<uint8_t> SimDrive::Execute(const std::vector<uint8_t>& pdu, Clock::TimePoint now) {
    motion_.Advance(now, State());
    const uint8_t function = pdu.empty() ? 0 : pdu[0];
    // Every supported request is a function code plus two words, so any other length is refused as
    // an illegal function, with function 0 for an empty request.
    if (pdu.size() != 5) return Exception(function, kExceptionIllegalFunction);
    const uint16_t first = FrameWord(pdu, 1);
    const uint16_t second = FrameWord(pdu, 3);
    switch (function) {
        case kReadHolding:
            return ReadRegisters(first, second);
        case kWriteSingle:
            return WriteRegister(first, second);
        case kDiagnostics:
            if (first != kReturnQueryData) return Exception(function, kExceptionIllegalFunction);
            // Diagnostics subfunction 0 echoes the whole request back.
            return pdu;
        default:
            return Exception(function, kExceptionIllegalFunction);
    }
}

std::vector<uint8_t> SimDrive::ReadRegisters(uint16_t start, uint16_t count) {
    // A zero or too-large count is refused before any register is read.
    if (count == 0 || count > kMaxReadCount) return Exception(kReadHolding, kExceptionIllegalValue);
    std::vector<uint8_t> reply{kReadHolding, static_cast<uint8_t>(2 * count)};
    // reg is 32-bit, so a range past 0xFFFF stops with illegal address instead of wrapping: start
    // 0xFFFF with count 2 fails on the second word. The first failing register's exception
    // replaces the whole reply.
    for (uint32_t reg = start; reg < static_cast<uint32_t>(start) + count; ++reg) {
        if (reg > 0xFFFF) return Exception(kReadHolding, kExceptionIllegalAddress);
        const RegisterRead read = ReadOne(static_cast<uint16_t>(reg), true);
        if (read.exception != 0) return Exception(kReadHolding, read.exception);
        PutWord(reply, read.value);
    }
    return reply;
}

// Fixed registers win over live quantities, those over terminal words, and those over parameters;
// only parameters can be locked, and an unknown address gives illegal address.
SimDrive::RegisterRead SimDrive::ReadOne(uint16_t reg, bool honourLock) {
    switch (reg) {
        case kRunCommandRegister:
            return {lastCommand_, 0};
        case kRunStatusRegister:
            return {status_, 0};
        case kSetpointRegister:
            return {static_cast<uint16_t>(setpoint_), 0};
        case kTypeCodeRegister:
            return {typeCode_, 0};
        default:
            break;
    }
    if (const SimLiveRegister* live = FindLive(reg)) {
        return {motion_.Raw(live->quantity, State(), live->ratio), 0};
    }
    if (IsTerminalWord(reg)) return {motion_.TerminalWord(reg, live_.terminalBits, State()), 0};
    const auto parameter = parameters_.find(reg);
    if (parameter == parameters_.end()) return {0, kExceptionIllegalAddress};
    if (honourLock && locked_) return {0, kExceptionLocked};
    return {parameter->second.value, 0};
}

std::vector<uint8_t> SimDrive::WriteRegister(uint16_t reg, uint16_t value) {
    uint8_t exception = 0;
    switch (reg) {
        case kRunCommandRegister:
            exception = RunCommand(value);
            break;
        case kSetpointRegister: {
            // The word is read as signed: 0xFFFF is -1.
            const int16_t setpoint = static_cast<int16_t>(value);
            if (setpoint < -kSetpointLimit || setpoint > kSetpointLimit) {
                exception = kExceptionIllegalValue;
            } else {
                setpoint_ = setpoint;
            }
            break;
        }
        case kPasswordRegister:
            // Without a password any value unlocks, which changes nothing, since such a drive is
            // never locked.
            if (password_ && value != *password_) {
                exception = kExceptionWrongPassword;
            } else {
                locked_ = false;
            }
            break;
        case kLockRegister:
            if (value != kLockWord) {
                exception = kExceptionIllegalValue;
            } else {
                // Locking sets locked_ only for a drive with a password.
                locked_ = password_.has_value();
            }
            break;
        default:
            exception = WriteParameter(reg, value);
            break;
    }
    if (exception != 0) return Exception(kWriteSingle, exception);
    // Success echoes register and value as received, do-not-store bit included.
    std::vector<uint8_t> reply{kWriteSingle};
    PutWord(reply, reg);
    PutWord(reply, value);
    return reply;
}

uint8_t SimDrive::WriteParameter(uint16_t reg, uint16_t value) {
    // The do-not-store bit is cleared for the lookup, so both forms of an address reach one
    // parameter; an unknown address is reported before the lock is checked.
    const auto parameter = parameters_.find(static_cast<uint16_t>(reg & ~kDoNotStoreBit));
    if (parameter == parameters_.end()) return kExceptionIllegalAddress;
    if (locked_) return kExceptionLocked;
    if (const uint8_t refused = CheckParameterWrite(parameter->second, value, Running())) {
        return refused;
    }
    parameter->second.value = value;
    // Only a write without the bit changes the value kept over a power cycle.
    if ((reg & kDoNotStoreBit) == 0) parameter->second.stored = value;
    return 0;
}

uint8_t SimDrive::RunCommand(uint16_t command) {
    // The command is recorded even when a fault keeps the drive from starting.
    if (command < kForwardRun || command > kJogStop) return kExceptionIllegalValue;
    lastCommand_ = command;
    switch (command) {
        case kForwardRun:
        case kReverseRun:
        case kForwardJog:
        case kReverseJog:
            // A drive in fault does not start until the fault is reset.
            if (status_ == kStatusFault) break;
            status_ = (command == kForwardRun || command == kForwardJog) ? kStatusForward
                                                                         : kStatusReverse;
            jogging_ = command == kForwardJog || command == kReverseJog;
            break;
        case kRampStop:
        case kCoastStop:
            // A stop does not clear a fault; only kFaultReset does.
            if (status_ != kStatusFault) status_ = kStatusStandby;
            jogging_ = false;
            if (command == kCoastStop) motion_.Coast();
            break;
        case kFaultReset:
            if (status_ == kStatusFault) status_ = kStatusStandby;
            break;
        case kJogStop:
            // A jog stop ends only a jog; a normal run continues.
            if (jogging_) status_ = kStatusStandby;
            jogging_ = false;
            break;
    }
    return 0;
}

std::optional<uint16_t> SimDrive::Peek(uint16_t reg, Clock::TimePoint now) {
    motion_.Advance(now, State());
    const RegisterRead read = ReadOne(reg, false);
    if (read.exception != 0) return std::nullopt;
    return read.value;
}

// Unlike WriteRegister, this sets current and stored value at once, with no lock, setpoint range
// or do-not-store handling. The status must lie within kStatusForward..kStatusOffline, and a
// status that is not running ends any jog.
bool SimDrive::Poke(uint16_t reg, uint16_t value, Clock::TimePoint now) {
    motion_.Advance(now, State());
    switch (reg) {
        case kRunStatusRegister:
            if (value < kStatusForward || value > kStatusOffline) return false;
            status_ = value;
            if (!Running()) jogging_ = false;
            return true;
        case kSetpointRegister:
            setpoint_ = static_cast<int16_t>(value);
            return true;
        default:
            break;
    }
    const auto parameter = parameters_.find(reg);
    if (parameter == parameters_.end()) return false;
    parameter->second.value = value;
    parameter->second.stored = value;
    return true;
}

std::optional<uint16_t> SimDrive::StoredValue(uint16_t reg) const {
    const auto parameter = parameters_.find(reg);
    if (parameter == parameters_.end()) return std::nullopt;
    return parameter->second.stored;
}

}  // namespace vantaro::sim
