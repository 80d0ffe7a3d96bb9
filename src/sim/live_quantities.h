#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantaro::sim {

// What a monitored or traced register of a drive shows.
enum class LiveQuantity {
    OutputFrequency,
    SetFrequency,
    MotorSpeed,
    OutputVoltage,
    OutputCurrent,
    OutputPower,
    BusVoltage,
    OutputTorque,
    Temperature,
    AnalogInput,   // volts at an analog input, wandering slowly
    CommSetpoint,  // the setpoint of register 0x2000 in percent
    Other,         // shown as 0
};

// What one bit of a terminal word follows.
enum class TerminalSignal { Running, Reverse, FrequencyReached, Fault, Jogging, Toggling };

struct SimLiveRegister {
    uint16_t address = 0;
    LiveQuantity quantity = LiveQuantity::Other;
    int16_t ratio = 1;  // raw = value * |ratio|; negative: a signed quantity
};

struct SimTerminalBit {
    uint16_t address = 0;
    uint8_t bit = 0;
    TerminalSignal signal = TerminalSignal::Toggling;
};

// The live registers of every drive: the monitor and analog quantities, and the words that
// carry the terminals.
struct SimLiveTables {
    std::vector<SimLiveRegister> quantities;
    std::vector<SimTerminalBit> terminalBits;
};

// The quantity a workbook row name stands for ("运行频率(Hz)", "母线电压(V)", ...).
LiveQuantity QuantityFromName(const std::string& name);
// The signal a terminal channel name stands for ("运行中", "故障中", ...); inputs and
// outputs without a known meaning toggle.
TerminalSignal SignalFromName(const std::string& name);

}  // namespace vantaro::sim
