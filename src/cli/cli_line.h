#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "comm/comm_settings.h"
#include "sim/sim_line_options.h"

namespace vantaro {

// The line a command talks on: a device, or the simulated bus, and the settings.
struct LineOptions {
    std::string device;
    bool simulate = false;  // --simulate: COM1 is the simulated bus started in process
    CommSettings settings;
    std::string logPath;  // --log: the frame log of the run goes to this file
};

// --simulate: the simulated drives serve the framing and speed the command was given.
sim::SimLineOptions SimulatedLineFor(const LineOptions& line);

// The options that take a value, and the flags, of every command that uses the line.
std::vector<std::string> LineOptionNames(std::vector<std::string> more = {});
std::vector<std::string> LineFlagNames(std::vector<std::string> more = {});

// Reads the line options; on a bad one, or more than `positional` other words, returns the
// usage status after its message. A --log file that cannot be written is a bad option, found
// before anything goes on the line.
std::optional<int> ParseLineOptions(const CliCommand& command, const CliArgs& args,
                                    LineOptions& out, size_t positional = 0);

}  // namespace vantaro
