// scan: the tool's discovery over a range of addresses.
#include <cstdio>

#include "cli/cli_app.h"
#include "cli/cli_commands.h"
#include "cli/cli_line.h"
#include "config/drive_types.h"
#include "config/workbook_path.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"

namespace vantaro {

// Parses the options, starts the tool on the line, runs the add-node discovery over the given
// range, then prints one tab-separated line per address that answered.
int RunScan(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("scan");
    CliArgs args;
    if (!args.Parse(words, LineOptionNames({"from", "to", "workbook"}), LineFlagNames())) {
        return UsageError(command, args.Error());
    }
    LineOptions line;
    if (auto status = ParseLineOptions(command, args, line)) return *status;
    // With neither option given, the span is all of 1 to 247, so a bare scan asks every address; a
    // bad value in either option gets the same message.
    const auto from = ParseNumber(args.Get("from").value_or("1"), 1, 247);
    const auto to = ParseNumber(args.Get("to").value_or("247"), 1, 247);
    if (!from || !to) return UsageError(command, "--from and --to must be 1 to 247");
    if (*from > *to) return UsageError(command, "--from must not be above --to");

    CliUi::Answers answers;
    // The range goes into the UI's answers, so the discovery started by OnAddNode gets it from
    // there and no one is asked at a prompt.
    answers.nodeRange = NodeRange{static_cast<int>(*from), static_cast<int>(*to)};
    CliUi ui(answers);
    auto cli = CliApp::Start(line, args.Get("workbook").value_or(DefaultWorkbookPath()), ui);
    if (!cli) return kExitFailed;
    AppContext& app = cli->App();
    app.Commands().OnAddNode();
    // The node table is read only after Settle, once the discovery has had its turn.
    cli->Settle(ui);

    int found = 0;
    // Both ends are included, so --from 5 --to 5 looks at address 5 alone.
    for (int address = static_cast<int>(*from); address <= *to; ++address) {
        if (!app.Nodes().IsPresent(address)) continue;
        ++found;
        std::printf("节点%d\t%s\t%s\n", address, DriveTypeText(app.Nodes().GetDriveType(address)),
                    NodeStatusText(app.Nodes().GetStatus(address)));
    }
    // An empty result fails, so a script can tell that no drive answered.
    return found > 0 ? kExitOk : kExitFailed;
}

}  // namespace vantaro
