// upload: a drive's whole parameter set into a parameter file, by the tool's own upload.
#include <cstdio>
#include <string>

#include "cli/cli_app.h"
#include "cli/cli_commands.h"
#include "cli/cli_line.h"
#include "cli/password_stdin.h"
#include "config/drive_types.h"
#include "config/workbook_path.h"
#include "files/param_upload.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "params/param_page.h"

namespace vantaro {

int RunUpload(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("upload");
    CliArgs args;
    if (!args.Parse(words, LineOptionNames({"node", "out", "workbook"}),
                    LineFlagNames({"password-stdin"}))) {
        return UsageError(command, args.Error());
    }
    LineOptions line;
    if (auto status = ParseLineOptions(command, args, line)) return *status;
    const auto node = ParseNumber(args.Get("node").value_or(""), 1, 247);
    if (!node) return UsageError(command, "--node must be 1 to 247");
    const auto out = args.Get("out");
    if (!out || out->empty()) return UsageError(command, "--out is required");
    std::string refusal;
    const std::optional<uint16_t> password =
        ReadPasswordFromStdin(args.Has("password-stdin"), refusal);
    if (!refusal.empty()) {
        std::fprintf(stderr, "vantaro-cli: %s\n", refusal.c_str());
        return kExitUsage;
    }

    const int address = static_cast<int>(*node);
    CliUi::Answers answers;
    answers.nodeRange = NodeRange{address, address};
    answers.saveFileName = *out;
    answers.password = password;
    CliUi ui(answers);
    auto cli = CliApp::Start(line, args.Get("workbook").value_or(DefaultWorkbookPath()), ui);
    if (!cli) return kExitFailed;
    AppContext& app = cli->App();
    // The drive is found as the tool finds it: its type, then it becomes the page node.
    app.Commands().OnAddNode();
    cli->Settle(ui);
    if (!app.Nodes().IsPresent(address)) {
        std::fprintf(stderr, "vantaro-cli: node %d did not answer\n", address);
        return kExitFailed;
    }
    // A drive found locked is unlocked as the page does it, by fetching its group again.
    if (password && app.Nodes().GetLocked(address) != 0) {
        app.Page().OnRefreshGroup();
        cli->Settle(ui);
    }

    bool written = false;
    app.Upload().ListenFinished([&written](bool done) { written = done; });
    app.Upload().OnUpload();
    cli->Settle(ui);
    if (!written) return kExitFailed;
    int parameters = 0;
    const FunctionCodeTable& defs = *app.TransferTable().Table();
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < defs.GetCount(g); ++i)
            parameters += defs.Find(g, i)->readLevel == kHiddenReadLevel ? 0 : 1;
    }
    std::printf("%s: %d parameters of node %d (%s)\n", out->c_str(), parameters, address,
                DriveTypeText(app.Nodes().GetDriveType(address)));
    return kExitOk;
}

}  // namespace vantaro
