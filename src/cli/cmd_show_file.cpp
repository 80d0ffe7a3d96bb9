// show-file: a parameter file as a table, read by the tool's own reader.
#include <cstdio>
#include <memory>

#include "base/console_ui.h"
#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "config/config_workbook.h"
#include "config/workbook_path.h"
#include "files/param_file.h"
#include "files/param_file_types.h"
#include "files/param_listing.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"
#include "shell/app_context.h"

namespace vantaro {

// Reads one parameter file with the drive type its extension names, then writes its parameters as
// a text table or, with --csv, as CSV on standard output.
int RunShowFile(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("show-file");
    CliArgs args;
    if (!args.Parse(words, {"workbook"}, {"csv"})) return UsageError(command, args.Error());
    if (args.Positional().size() != 1) return UsageError(command, "one parameter file is required");
    const std::string path = args.Positional().front();
    // The file's type comes from its extension alone and is checked before the workbook is loaded,
    // so a wrong name fails early.
    const uint32_t type = DriveTypeOfFile(path);
    if (type == kNoDriveType) {
        std::fprintf(stderr, "vantaro-cli: %s: the extension names no drive type\n", path.c_str());
        return kExitFailed;
    }
    ConsoleUi ui(stderr);
    std::unique_ptr<ConfigTables> tables =
        AppContext::LoadWorkbook(args.Get("workbook").value_or(DefaultWorkbookPath()), ui);
    if (!tables) return kExitFailed;
    // The value table needs a node table even though no drive is involved here, so an empty one is
    // passed.
    NodeTable nodes;
    ParamValueTable table(nodes, tables->functionCodes);
    // The function-code table of the file's type is bound before ReadParamFile, so the reader
    // knows which parameters that type holds.
    table.BindType(&tables->functionCodes[type]);
    if (ReadParamFile(path, type, table, ui) != 0) return kExitFailed;
    const std::vector<ParamListingRow> rows = ListParameters(table);
    const std::string text = args.Has("csv") ? ListingCsv(rows) : ListingText(rows);
    // fwrite sends the listing out as it is, and no character in it is taken as a format
    // directive.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
}

}  // namespace vantaro
