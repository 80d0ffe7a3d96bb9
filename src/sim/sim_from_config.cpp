/*
 * Turns configuration tables into simulator inputs. Each function code becomes a parameter with
 * its default and absolute limits, and terminal channels, monitor rows and analog channels become
 * the live registers a drive serves. Registers the drive handles itself and addresses beyond 16
 * bits are left out.
 */
#include "sim/sim_from_config.h"

#include "config/function_code_table.h"
#include "config/monitor_table.h"
#include "config/scope_channel_tables.h"
#include "sim/sim_registers.h"

namespace vantaro::sim {

namespace {
// A bound with a nonzero relative field has no fixed value, so the parameter gets no limit on that
// side.
std::optional<int32_t> AbsoluteLimit(const Bound& bound) {
    if (bound.relative != 0) return std::nullopt;
    return static_cast<int32_t>(bound.value);
}

// Registers SimDrive answers itself; keeping them out of the live tables leaves the drive's own
// handling in charge.
bool IsFixedRegister(uint32_t address) {
    switch (address) {
        case kRunCommandRegister:
        case kRunStatusRegister:
        case kSetpointRegister:
        case kTypeCodeRegister:
        case kPasswordRegister:
        case kLockRegister:
            return true;
        default:
            return false;
    }
}

// The first entry for an address wins, whether quantity or terminal word; a ratio of 0 becomes 1.
void AddQuantity(SimLiveTables& tables, uint32_t address, const std::string& name, int16_t ratio) {
    if (address > 0xFFFF || IsFixedRegister(address)) return;
    for (const SimLiveRegister& known : tables.quantities) {
        if (known.address == address) return;
    }
    for (const SimTerminalBit& bit : tables.terminalBits) {
        if (bit.address == address) return;
    }
    tables.quantities.push_back(
        {static_cast<uint16_t>(address), QuantityFromName(name), ratio == 0 ? int16_t{1} : ratio});
}
}  // namespace

SimParameterSet ParametersFromTable(const FunctionCodeTable& table) {
    SimParameterSet parameters;
    for (int group = 0; group < kGroupCount; ++group) {
        for (int position = 0; position < table.GetCount(group); ++position) {
            const FunctionCodeDef* def = table.Find(group, position);
            if (def == nullptr || def->address > 0xFFFF) continue;
            SimParameter parameter;
            parameter.value = static_cast<uint16_t>(def->defaultValue);
            parameter.stored = parameter.value;
            // A negative ratio marks a signed parameter; the default is cut to 16 bits.
            parameter.isSigned = def->ratio < 0;
            parameter.minimum = AbsoluteLimit(def->minBound);
            parameter.maximum = AbsoluteLimit(def->maxBound);
            parameter.modifyLevel = def->modifyLevel;
            // emplace keeps the first definition when two function codes share an address.
            parameters.emplace(static_cast<uint16_t>(def->address), parameter);
        }
    }
    return parameters;
}

SimLiveTables LiveTablesFromConfig(const MonitorTable& monitor, const AnalogChannelTable& analog,
                                   const TerminalChannelTable& terminal) {
    SimLiveTables tables;
    // Terminal words first: a monitor row may show the same word as a number.
    for (uint32_t i = 0; i < terminal.count && i < terminal.channels.size(); ++i) {
        // Bounded by both count and the vector's size.
        const TerminalChannel& channel = terminal.channels[i];
        if (channel.address > 0xFFFF || IsFixedRegister(channel.address)) continue;
        tables.terminalBits.push_back(
            {static_cast<uint16_t>(channel.address), channel.bit, SignalFromName(channel.name)});
    }
    // Rows before kMonitorNodeRows are skipped. Monitor rows come before analog channels, so a
    // monitor row's name and ratio win for a shared address.
    for (int index = kMonitorNodeRows; index < static_cast<int>(monitor.GetCount()); ++index) {
        if (const MonitorItem* item = monitor.Find(index)) {
            AddQuantity(tables, item->address, item->name, item->ratio);
        }
    }
    for (uint32_t i = 0; i < analog.count && i < analog.channels.size(); ++i) {
        const AnalogChannel& channel = analog.channels[i];
        AddQuantity(tables, channel.address, channel.name, channel.ratio);
    }
    return tables;
}

}  // namespace vantaro::sim
