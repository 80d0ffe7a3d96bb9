// download: a parameter file into a drive by the tool's own download, writing only what
// differs; --dry-run compares and writes nothing.
#include <cstdio>
#include <string>

#include "cli/cli_app.h"
#include "cli/cli_commands.h"
#include "cli/drive_command.h"
#include "config/drive_types.h"
#include "files/difference_texts.h"
#include "files/file_import.h"
#include "files/file_path.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"

namespace vantaro {

namespace {

// Holds what the download callback needs: the started app, its Ui, the node asked for and whether
// only to compare.
struct DownloadRun {
    CliApp& cli;
    CliUi& ui;
    int address;
    bool dryRun;
};

// Dry-run listing: four texts per difference, with read-only parameters marked because the
// download skips them.
void PrintDifferences(const FunctionCodeTable& defs, const DownloadSummary& summary) {
    for (const ParamDifference& difference : summary.differences) {
        std::printf("%s %s: %s -> %s%s\n", DifferenceText(defs, difference, 0).c_str(),
                    DifferenceText(defs, difference, 1).c_str(),
                    DifferenceText(defs, difference, 2).c_str(),
                    DifferenceText(defs, difference, 3).c_str(),
                    difference.written ? "" : " (read-only, never written)");
    }
}

// Counts the differences marked written, which is the number a real download would write;
// read-only ones are left out.
int ToWrite(const DownloadSummary& summary) {
    int count = 0;
    for (const ParamDifference& difference : summary.differences)
        count += difference.written ? 1 : 0;
    return count;
}

// The dialog's steps, as the person at the window takes them.
int RunInDialog(const DownloadRun& run) {
    AppContext& app = run.cli.App();
    FileImport& fileImport = app.Import();
    // The file comes from the CliUi's open-file answer, set to --file in RunDownload; a file that
    // did not load ends the run.
    fileImport.OnChooseFile();
    if (!fileImport.FileLoaded()) return kExitFailed;
    fileImport.OnChooseNode();
    // Any target other than the node asked for is reported as a type mismatch, and nothing is
    // compared or written.
    if (fileImport.TargetNode() != run.address) {
        std::fprintf(stderr, "vantaro-cli: node %d is a %s drive, not one of the file's type %s\n",
                     run.address, DriveTypeText(app.Nodes().GetDriveType(run.address)),
                     DriveTypeText(fileImport.FileType()));
        return kExitFailed;
    }

    DownloadSummary summary;
    bool finished = false;
    // The listener fills locals by reference, so it is cleared below before they go out of scope;
    // finished stays false if no result arrives.
    fileImport.ListenFinished([&](const DownloadSummary& result) {
        summary = result;
        finished = true;
    });
    if (run.dryRun) {
        fileImport.OnCompare();
    } else {
        fileImport.OnDownload();
    }
    run.cli.Settle(run.ui);
    fileImport.ListenFinished({});
    if (!finished) return kExitFailed;

    const FunctionCodeTable& defs = *app.FileTable().Table();
    if (run.dryRun) {
        PrintDifferences(defs, summary);
    } else {
        for (const ParamDifference& write : summary.writes) {
            std::printf("%s %s -> %s\n", DifferenceText(defs, write, 0).c_str(),
                        DifferenceText(defs, write, 2).c_str(),
                        DifferenceText(defs, write, 3).c_str());
        }
    }
    // An incomplete run still lists what it wrote, and the count tells how many parameters changed
    // before it stopped.
    if (!summary.completed) {
        std::fprintf(stderr, "vantaro-cli: %s failed; %d parameters were already written\n",
                     run.dryRun ? "comparison" : "download",
                     static_cast<int>(summary.writes.size()));
        return kExitFailed;
    }
    // Example: 120 read and 5 differing, of which 1 is read-only, prints "would write 4" with
    // --dry-run.
    std::printf("read %d, differing %d, %s %d\n", summary.read,
                static_cast<int>(summary.differences.size()),
                run.dryRun ? "would write" : "written",
                run.dryRun ? ToWrite(summary) : static_cast<int>(summary.writes.size()));
    return kExitOk;
}  // namespace

}  // namespace

int RunDownload(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("download");
    CliArgs args;
    if (!args.Parse(words, LineOptionNames({"node", "file", "workbook"}),
                    LineFlagNames({"password-stdin", "dry-run"}))) {
        return UsageError(command, args.Error());
    }
    DriveOptions options;
    if (auto status = ParseDriveOptions(command, args, options)) return *status;
    const auto file = args.Get("file");
    if (!file || file->empty()) return UsageError(command, "--file is required");
    // Before the line is opened, as the window's dialog reads the file before any download.
    if (const int error = InputPathError(*file); error != 0) {
        std::fprintf(stderr, "%s\n", PathErrorMessage("文件打开操作失败", error).c_str());
        return kExitFailed;
    }

    CliUi::Answers answers;
    // Answers for the dialog: a node range of the one address, the password, the file, and the
    // address as the value to select.
    answers.nodeRange = NodeRange{options.address, options.address};
    answers.password = options.password;
    answers.openFileName = *file;
    answers.selection = {static_cast<uint32_t>(options.address)};
    CliUi ui(answers);
    auto cli = StartOnDrive(options, args, ui);
    if (!cli) return kExitFailed;
    int status = kExitFailed;
    const DownloadRun run{*cli, ui, options.address, args.Has("dry-run")};
    // status stays kExitFailed unless the callback runs and sets it from RunInDialog.
    cli->App().Import().OnDownloadCommand([&] { status = RunInDialog(run); });
    return status;
}

}  // namespace vantaro
