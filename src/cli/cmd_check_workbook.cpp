// check-workbook: loads a configuration workbook as start-up does and prints its counts.
#include <cstdio>
#include <memory>

#include "base/console_ui.h"
#include "cli/cli_commands.h"
#include "config/config_workbook.h"

namespace vantaro {

namespace {

// Prints one line per function-code table in kFunctionCodeLoadOrder, then the monitor sheet and
// both scope sheets; the monitor count leaves out kMonitorNodeRows rows of the table.
void PrintCounts(const ConfigTables& tables) {
    for (uint32_t type : kFunctionCodeLoadOrder) {
        const FunctionCodeTable& table = tables.functionCodes[type];
        std::printf("%s: %d groups, %d parameters\n", FunctionCodeSheetName(type),
                    table.UsedGroupCount(), table.ParameterCount());
    }
    std::printf("%s: %u monitor items\n", kMonitorSheetName,
                tables.monitor.GetCount() - kMonitorNodeRows);
    std::printf("%s: %u analog channels\n", kAnalogScopeSheetName, tables.analog.count);
    std::printf("%s: %u terminal channels\n", kTerminalScopeSheetName, tables.terminal.count);
}

}  // namespace

int RunCheckWorkbook(const std::vector<std::string>& args) {
    const CliCommand& command = FindCommand("check-workbook");
    // Requires exactly one word that is not an option: check-workbook --foo, or two paths, is a
    // usage error with kExitUsage.
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
        return UsageError(command, "one workbook path is required");
    }
    ConsoleUi ui(stderr);
    auto tables = std::make_unique<ConfigTables>();
    // A nonzero loader result ends with kExitFailed and prints no counts; the counts go to stdout,
    // while the ConsoleUi is built on stderr.
    if (LoadConfigWorkbook(args[0], *tables, ui) != 0) return kExitFailed;
    PrintCounts(*tables);
    return kExitOk;
}

}  // namespace vantaro
