/*
 * Simulates the motor behind one drive from that drive's register state. Advance is called with
 * each new time and ramps frequencyHz_ toward the target at kRampHzPerSecond. Raw and TerminalWord
 * then derive every other quantity and each terminal bit from that frequency, from the time
 * elapsed since construction and from the given DriveState. The noise generator is seeded from the
 * address, so each drive draws its own fixed sequence.
 */
#include "sim/drive_motion.h"

#include <algorithm>
#include <cmath>

namespace vantaro::sim {

namespace {
constexpr double kRatedVoltage = 380.0;
constexpr double kBusVoltage = 537.0;
constexpr double kIdleCurrent = 3.0;
constexpr double kLoadCurrent = 5.0;
constexpr double kPowerFactor = 0.85;
constexpr double kSlip = 0.02;
constexpr double kNoiseShare = 0.01;
constexpr double kAnalogInputVolts = 5.0;
constexpr double kAnalogSwingVolts = 2.0;
constexpr double kAnalogPeriodSeconds = 20.0;
constexpr int kTogglePeriodMs = 250;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

DriveMotion::DriveMotion(uint8_t address, Clock::TimePoint now)
    : address_(address), epoch_(now), last_(now), noise_(address + 1u) {}

long long DriveMotion::ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(last_ - epoch_).count();
}

void DriveMotion::Advance(Clock::TimePoint now, const DriveState& state) {
    const double seconds = std::chrono::duration<double>(now - last_).count();
    // A time equal to or earlier than the last one changes nothing, so repeated calls are
    // harmless.
    if (seconds <= 0) return;
    last_ = now;
    const double target = state.running ? state.setHz : 0;
    // Example: 0.5 s after the last call the frequency may move by 5 Hz, so rising from 20 Hz
    // toward 50 Hz it reaches 25 Hz. The min and max keep it from passing the target.
    const double step = kRampHzPerSecond * seconds;
    if (frequencyHz_ < target) {
        frequencyHz_ = std::min(target, frequencyHz_ + step);
    } else {
        frequencyHz_ = std::max(target, frequencyHz_ - step);
    }
}

double DriveMotion::Value(LiveQuantity quantity, const DriveState& state) const {
    const double f = frequencyHz_;
    // Load is the share of kMaxFrequencyHz, capped at 1: at 25 Hz it is 0.5, giving 190 V and 5.5
    // A.
    const double load = std::min(f / kMaxFrequencyHz, 1.0);
    const double volts = kRatedVoltage * load;
    const double amps = f > 0 ? kIdleCurrent + kLoadCurrent * load : 0;
    switch (quantity) {
        case LiveQuantity::OutputFrequency:
            return f;
        case LiveQuantity::SetFrequency:
            return state.setHz;
        case LiveQuantity::MotorSpeed:
            // At 50 Hz this gives 50 * 30 * 0.98 = 1470.
            return f * 30.0 * (1.0 - kSlip);
        case LiveQuantity::OutputVoltage:
            return volts;
        case LiveQuantity::OutputCurrent:
            return amps;
        case LiveQuantity::OutputPower:
            // Output power in kW from the three-phase product. At full load, 380 V and 8 A give
            // about 4.48.
            return std::sqrt(3.0) * volts * amps * kPowerFactor / 1000;
        case LiveQuantity::BusVoltage:
            return kBusVoltage;
        case LiveQuantity::OutputTorque:
            return f > 0 ? 35.0 + 10.0 * load : 0;
        case LiveQuantity::Temperature:
            return 30.0 + 15.0 * load;
        case LiveQuantity::AnalogInput: {
            // One full sine cycle every 20 s, swinging between 3 and 7 V. Adding the address to
            // the phase puts drives 1 and 2 one radian apart.
            const double phase = 2 * kPi * (ElapsedMs() / 1000.0) / kAnalogPeriodSeconds;
            return kAnalogInputVolts + kAnalogSwingVolts * std::sin(phase + address_);
        }
        case LiveQuantity::CommSetpoint:
            // The setpoint is in hundredths of a percent, so 5000 reads as 50.
            return state.setpoint / 100.0;
        case LiveQuantity::Other:
            return 0;
    }
    return 0;
}

uint16_t DriveMotion::Raw(LiveQuantity quantity, const DriveState& state, int16_t ratio) {
    double value = Value(quantity, state);
    // What the drive is told is exact; what it measures wanders a little.
    const bool measured = quantity != LiveQuantity::OutputFrequency &&
                          quantity != LiveQuantity::SetFrequency &&
                          quantity != LiveQuantity::CommSetpoint;
    if (measured) {
        std::uniform_real_distribution<double> share(-kNoiseShare, kNoiseShare);
        // A factor between 0.99 and 1.01.
        value *= 1.0 + share(noise_);
    }
    // Only the magnitude of ratio scales the value; its sign picks the encoding below. For
    // example, 12.34 Hz with ratio 100 gives 1234.
    const double raw = std::round(value * std::abs(static_cast<int>(ratio)));
    if (ratio < 0) {
        // A negative ratio clamps to the int16 range and stores two's complement, so -5 becomes
        // 0xFFFB.
        return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(raw, -32768.0, 32767.0)));
    }
    // An unsigned quantity saturates: anything below 0 gives 0 and anything above 65535 gives
    // 65535.
    return static_cast<uint16_t>(std::clamp(raw, 0.0, 65535.0));
}

bool DriveMotion::Level(const SimTerminalBit& bit, const DriveState& state) const {
    switch (bit.signal) {
        case TerminalSignal::Running:
            return frequencyHz_ > 0;
        case TerminalSignal::Reverse:
            return state.running && state.reverse;
        case TerminalSignal::FrequencyReached:
            // Reached when running and within 0.005 Hz of the set frequency.
            return state.running && std::abs(frequencyHz_ - state.setHz) < 0.005;
        case TerminalSignal::Fault:
            return state.fault;
        case TerminalSignal::Jogging:
            return state.jogging;
        case TerminalSignal::Toggling: {
            // Each bit at its own pace, each drive a little out of step with the others.
            const long long ms = ElapsedMs() + 37LL * address_;
            // Bit n flips every 250 * (n + 1) ms: bit 0 every 250 ms, bit 3 every 1000 ms.
            return (ms / (kTogglePeriodMs * (bit.bit + 1))) % 2 == 1;
        }
    }
    return false;
}

uint16_t DriveMotion::TerminalWord(uint16_t address, const std::vector<SimTerminalBit>& bits,
                                   const DriveState& state) const {
    uint16_t word = 0;
    for (const SimTerminalBit& bit : bits) {
        // Several bits may share one address and are ORed together. A bit number above 15 cannot
        // fit the word and is skipped.
        if (bit.address == address && bit.bit < 16 && Level(bit, state)) {
            word |= static_cast<uint16_t>(1u << bit.bit);
        }
    }
    return word;
}

}  // namespace vantaro::sim
