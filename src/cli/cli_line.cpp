/*
 * Turns the line options shared by the drive commands into a LineOptions. Each command adds its
 * own names to the shared option and flag names. The parser checks that exactly one of a device or
 * the simulated bus is chosen, looks up the baud, parity and mode words as setting indexes, and
 * checks the --log file. SimulatedLineFor then hands the parsed settings to the simulator, so it
 * frames and paces replies the same way.
 */
#include "cli/cli_line.h"

#include "cli/cli_log.h"

namespace vantaro {

namespace {

// Gives the position of value in choices, counted from 0, or nullopt. The settings store this
// index, so the order of each list passed below fixes what each index means.
std::optional<int32_t> IndexOf(const std::string& value,
                               std::initializer_list<const char*> choices) {
    int32_t index = 0;
    for (const char* choice : choices) {
        if (value == choice) return index;
        ++index;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> LineOptionNames(std::vector<std::string> more) {
    more.insert(more.end(), {"device", "baud", "parity", "mode", "log"});
    return more;
}

std::vector<std::string> LineFlagNames(std::vector<std::string> more) {
    more.insert(more.end(), {"simulate", "echo", "fast"});
    return more;
}

sim::SimLineOptions SimulatedLineFor(const LineOptions& line) {
    const CommSettings& settings = line.settings;
    return sim::LineLikeTool(settings.ByteMode, BaudRate(settings.BaudIndex),
                             ParityLetter(settings.ParityIndex), settings.EchoMode == kEchoRemoved);
}

std::optional<int> ParseLineOptions(const CliCommand& command, const CliArgs& args,
                                    LineOptions& out, size_t positional) {
    auto device = args.Get("device");
    out.simulate = args.Has("simulate");
    out.settings.EchoMode = args.Has("echo") ? kEchoRemoved : 0;
    out.settings.FastReply = args.Has("fast") ? kFastReplyOn : 0;
    if (out.simulate && device) return UsageError(command, "give --device or --simulate, not both");
    if (!out.simulate && (!device || device->empty())) {
        return UsageError(command, "--device or --simulate is required");
    }
    out.device = device.value_or("");
    // Unset options take their defaults before the lookup: no --baud means "19200", index 1, and
    // --baud 9600 gives index 2.
    const auto baud = IndexOf(args.Get("baud").value_or("19200"),
                              {"38400", "19200", "9600", "4800", "2400", "1200"});
    if (!baud) return UsageError(command, "--baud must be 38400, 19200, 9600, 4800, 2400 or 1200");
    const auto parity = IndexOf(args.Get("parity").value_or("E"), {"N", "O", "E"});
    if (!parity) return UsageError(command, "--parity must be N, O or E");
    const auto mode = IndexOf(args.Get("mode").value_or("rtu"), {"rtu", "ascii7", "ascii8"});
    if (!mode) return UsageError(command, "--mode must be rtu, ascii7 or ascii8");
    out.settings.BaudIndex = *baud;
    out.settings.ParityIndex = *parity;
    out.settings.ByteMode = *mode;
    if (args.Positional().size() > positional) {
        return UsageError(command, "unexpected argument " + args.Positional()[positional]);
    }
    out.logPath = args.Get("log").value_or("");
    if (args.Has("log")) {
        if (const std::string problem = LogFileProblem(out.logPath); !problem.empty()) {
            return UsageError(command, problem);
        }
    }
    return std::nullopt;
}

}  // namespace vantaro
