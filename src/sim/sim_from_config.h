#pragma once

#include "sim/live_quantities.h"
#include "sim/sim_parameters.h"

namespace vantaro {
class FunctionCodeTable;
class MonitorTable;
struct AnalogChannelTable;
struct TerminalChannelTable;
}  // namespace vantaro

namespace vantaro::sim {

// The parameters of a drive of the table's type, at their defaults.
SimParameterSet ParametersFromTable(const FunctionCodeTable& table);

// The live registers named by the monitor and scope sheets. A register that a drive serves
// as a fixed register (the run status, say) keeps that meaning.
SimLiveTables LiveTablesFromConfig(const MonitorTable& monitor, const AnalogChannelTable& analog,
                                   const TerminalChannelTable& terminal);

}  // namespace vantaro::sim
