/*
 * Maps workbook row names and terminal channel names to what the simulator shows for them, by
 * substring search. Each table is scanned in order and the first word found in the name wins, so
 * order decides overlaps. A name matching nothing gets Other or Toggling.
 */
#include "sim/live_quantities.h"

namespace vantaro::sim {

namespace {
template <typename T>
struct NamePattern {
    const char* word;
    T meaning;
};

// Checked in order: the more specific words first.
constexpr NamePattern<LiveQuantity> kQuantityPatterns[] = {
    {"通讯设定", LiveQuantity::CommSetpoint},
    {"设定频率", LiveQuantity::SetFrequency},
    {"给定频率", LiveQuantity::SetFrequency},
    {"AI", LiveQuantity::AnalogInput},
    {"脉冲", LiveQuantity::Other},
    {"频率", LiveQuantity::OutputFrequency},
    {"(Hz)", LiveQuantity::OutputFrequency},
    {"转速", LiveQuantity::MotorSpeed},
    {"速度", LiveQuantity::MotorSpeed},
    {"母线", LiveQuantity::BusVoltage},
    {"电压", LiveQuantity::OutputVoltage},
    {"电流", LiveQuantity::OutputCurrent},
    {"功率", LiveQuantity::OutputPower},
    {"转矩", LiveQuantity::OutputTorque},
    {"力矩", LiveQuantity::OutputTorque},
    {"温度", LiveQuantity::Temperature},
};

// Order matters here too: "反转运行" gives Reverse, because 反转 is checked before 运行.
constexpr NamePattern<TerminalSignal> kSignalPatterns[] = {
    {"反转", TerminalSignal::Reverse}, {"点动", TerminalSignal::Jogging},
    {"故障", TerminalSignal::Fault},   {"频率到达", TerminalSignal::FrequencyReached},
    {"运行", TerminalSignal::Running},
};

template <typename T, size_t N>
T Lookup(const NamePattern<T> (&patterns)[N], const std::string& name, T otherwise) {
    for (const NamePattern<T>& pattern : patterns) {
        // std::string::find compares bytes, so the words and the name must share one encoding.
        if (name.find(pattern.word) != std::string::npos) return pattern.meaning;
    }
    return otherwise;
}
}  // namespace

LiveQuantity QuantityFromName(const std::string& name) {
    // For example, "AI1电压" gives AnalogInput because "AI" comes before "电压".
    return Lookup(kQuantityPatterns, name, LiveQuantity::Other);
}

TerminalSignal SignalFromName(const std::string& name) {
    return Lookup(kSignalPatterns, name, TerminalSignal::Toggling);
}

}  // namespace vantaro::sim
