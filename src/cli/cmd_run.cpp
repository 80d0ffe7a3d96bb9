// run: a run command or a setpoint to one drive, or to every drive at once, by the control
// panel's own requests and retry rule.
#include <cstdio>
#include <string>

#include "cli/cli_app.h"
#include "cli/cli_commands.h"
#include "cli/drive_command.h"
#include "config/workbook_path.h"
#include "nodes/node_commands.h"
#include "operate/run_control.h"

namespace vantaro {

namespace {

struct NamedCommand {
    const char* name;
    RunCommand command;
};

constexpr NamedCommand kCommandNames[] = {
    {"forward", RunCommand::ForwardRun},     {"reverse", RunCommand::ReverseRun},
    {"jog-forward", RunCommand::ForwardJog}, {"jog-reverse", RunCommand::ReverseJog},
    {"jog-stop", RunCommand::JogStop},       {"ramp-stop", RunCommand::RampStop},
    {"coast-stop", RunCommand::CoastStop},   {"reset", RunCommand::FaultReset},
};

constexpr const char* kBroadcastPrompt = "目前处于离线状态,不能运行控制,是否要设置在线状态?";

std::string TargetText(int node) {
    return node == 0 ? std::string("all drives") : "node " + std::to_string(node);
}

// Starts the tool on the target: a drive is found first, as the panel only offers found ones;
// every drive at once needs the line only.
std::unique_ptr<CliApp> StartOnTarget(const DriveOptions& options, const CliArgs& args, CliUi& ui) {
    if (options.address != 0) return StartOnDrive(options, args, ui);
    auto cli =
        CliApp::Start(options.line, args.Get("workbook").value_or(DefaultWorkbookPath()), ui);
    if (cli && !cli->App().Commands().EnsureOnline(kBroadcastPrompt)) return nullptr;
    return cli;
}

int SendCommand(CliApp& cli, CliUi& ui, int node, const NamedCommand& named) {
    std::optional<bool> ok;
    RunControl& control = cli.App().Control();
    control.ListenCommandDone([&ok](RunCommand, bool done) { ok = done; });
    control.SendCommand(node, named.command);
    ui.RunUntil([&ok] { return ok.has_value(); }, 60 * 1000);
    if (!ok.value_or(false)) return kExitFailed;
    std::printf("%s: %s (%d)\n", TargetText(node).c_str(), named.name,
                static_cast<int>(named.command));
    return kExitOk;
}

int SendSetpoint(CliApp& cli, CliUi& ui, int node, const std::string& value) {
    RunControl& control = cli.App().Control();
    // The panel's target list: "所有", then the found drive.
    for (int item = 0; item < static_cast<int>(control.ItemNodes().size()); ++item) {
        if (control.ItemNodes()[item] == node) control.OnSelectItem(item);
    }
    ui.RunUntil([&control] { return !control.TransferRunning(); }, 60 * 1000);
    if (control.Node() != node) {
        std::fprintf(stderr, "vantaro-cli: %s is not a target of the panel\n",
                     TargetText(node).c_str());
        return kExitFailed;
    }
    std::optional<bool> ok;
    control.ListenSetpointDone([&ok](bool done) { ok = done; });
    // A refused value said why and sent nothing.
    if (!control.OnSetSetpoint(value)) return kExitFailed;
    ui.RunUntil([&ok] { return ok.has_value(); }, 60 * 1000);
    if (!ok.value_or(false)) return kExitFailed;
    if (node == 0) {
        std::printf("%s: setpoint %s\n", TargetText(node).c_str(), value.c_str());
    } else {
        std::printf("%s: setpoint %d\n", TargetText(node).c_str(), control.Setpoint());
    }
    return kExitOk;
}

}  // namespace

int RunRun(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("run");
    CliArgs args;
    if (!args.Parse(words, LineOptionNames({"node", "workbook"}), LineFlagNames({"all"}))) {
        return UsageError(command, args.Error());
    }
    DriveOptions options;
    if (auto status = ParseLineOptions(command, args, options.line, 2)) return *status;
    // Every drive at once is asked for by name, never by an address of 0 alone: a script whose
    // variable came out empty or 0 must not start every machine on the line.
    const bool all = args.Has("all");
    const auto node = ParseNumber(args.Get("node").value_or(all ? "0" : ""), 0, 247);
    if (!node) return UsageError(command, "--node must be 1 to 247, or --all for every drive");
    if (*node == 0 && !all) return UsageError(command, "--node 0 is every drive: add --all");
    if (*node != 0 && all) {
        return UsageError(command, "--all is every drive, not node " + *args.Get("node"));
    }
    options.address = static_cast<int>(*node);

    const std::vector<std::string>& positional = args.Positional();
    if (positional.empty()) return UsageError(command, "a COMMAND is required");
    const std::string& name = positional[0];
    const NamedCommand* named = nullptr;
    for (const NamedCommand& candidate : kCommandNames) {
        if (name == candidate.name) named = &candidate;
    }
    const bool setpoint = name == "setpoint";
    if (named == nullptr && !setpoint) return UsageError(command, "unknown COMMAND '" + name + "'");
    if (setpoint != (positional.size() == 2)) {
        return UsageError(command, setpoint ? "setpoint takes one value"
                                            : "unexpected argument " + positional[1]);
    }

    CliUi::Answers answers;
    answers.nodeRange = NodeRange{options.address, options.address};
    answers.toEveryDrive = all;
    CliUi ui(answers);
    auto cli = StartOnTarget(options, args, ui);
    if (!cli) return kExitFailed;
    return setpoint ? SendSetpoint(*cli, ui, options.address, positional[1])
                    : SendCommand(*cli, ui, options.address, *named);
}

}  // namespace vantaro
