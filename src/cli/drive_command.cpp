/*
 * Shared setup for the commands that work on one drive: ParseDriveOptions checks the line options,
 * --node (1 to 247) and an optional password from standard input into DriveOptions, and
 * StartOnDrive then starts the tool with them. StartOnDrive runs the add-node discovery, returns
 * nullptr when the chosen node did not answer, and fetches the page group again for a locked drive
 * when a password was given. Callers parse first, put the node range into the UI's answers, and
 * only then start.
 */
#include "cli/drive_command.h"

#include <cstdio>
#include <string>

#include "cli/password_stdin.h"
#include "config/workbook_path.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"
#include "params/param_page.h"

namespace vantaro {

std::optional<int> ParseDriveOptions(const CliCommand& command, const CliArgs& args,
                                     DriveOptions& out) {
    if (auto status = ParseLineOptions(command, args, out.line)) return status;
    // A missing --node parses as empty text, so it fails with the same range message as a bad
    // value.
    const auto node = ParseNumber(args.Get("node").value_or(""), 1, 247);
    if (!node) return UsageError(command, "--node must be 1 to 247");
    out.address = static_cast<int>(*node);
    std::string refusal;
    out.password = ReadPasswordFromStdin(args.Has("password-stdin"), refusal);
    if (!refusal.empty()) {
        std::fprintf(stderr, "vantaro-cli: %s\n", refusal.c_str());
        // A refused password gives the usage status after its own message rather than the
        // command's usage text.
        return kExitUsage;
    }
    return std::nullopt;
}

std::unique_ptr<CliApp> StartOnDrive(const DriveOptions& options, const CliArgs& args, CliUi& ui) {
    auto cli =
        CliApp::Start(options.line, args.Get("workbook").value_or(DefaultWorkbookPath()), ui);
    if (!cli) return nullptr;
    AppContext& app = cli->App();
    app.Commands().OnAddNode();
    cli->Settle(ui);
    // Presence is checked only after Settle, once discovery has run over the range the UI
    // answered.
    if (!app.Nodes().IsPresent(options.address)) {
        std::fprintf(stderr, "vantaro-cli: node %d did not answer\n", options.address);
        return nullptr;
    }
    // A drive found locked is unlocked as the page does it, by fetching its group again.
    if (options.password && app.Nodes().GetLocked(options.address) != 0) {
        // A second Settle lets the group fetch, and the unlock on its way, finish before the drive
        // is returned to the caller.
        app.Page().OnRefreshGroup();
        cli->Settle(ui);
    }
    return cli;
}

}  // namespace vantaro
