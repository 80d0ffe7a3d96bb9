// upload: a drive's whole parameter set into a parameter file, by the tool's own upload.
#include <cstdio>
#include <string>

#include "cli/cli_app.h"
#include "cli/cli_commands.h"
#include "cli/drive_command.h"
#include "config/drive_types.h"
#include "files/file_path.h"
#include "files/param_upload.h"
#include "nodes/node_table.h"

namespace vantaro {

int RunUpload(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("upload");
    CliArgs args;
    if (!args.Parse(words, LineOptionNames({"node", "out", "workbook"}),
                    LineFlagNames({"password-stdin"}))) {
        return UsageError(command, args.Error());
    }
    DriveOptions options;
    if (auto status = ParseDriveOptions(command, args, options)) return *status;
    const auto out = args.Get("out");
    if (!out || out->empty()) return UsageError(command, "--out is required");
    // Before the line is opened: nothing is read from a drive for a file that cannot be written.
    if (const int error = OutputPathError(*out); error != 0) {
        std::fprintf(stderr, "%s\n", PathErrorMessage(kUploadPathRefused, error).c_str());
        return kExitFailed;
    }

    const int address = options.address;
    CliUi::Answers answers;
    answers.nodeRange = NodeRange{address, address};
    // The --out path is the answer to the upload's save-file question, and the password (nothing
    // without --password-stdin) is the answer to its password question.
    answers.saveFileName = *out;
    answers.password = options.password;
    CliUi ui(answers);
    auto cli = StartOnDrive(options, args, ui);
    if (!cli) return kExitFailed;
    AppContext& app = cli->App();

    bool written = false;
    // The listener is registered before OnUpload, so the finished call that the upload makes while
    // Settle runs sets written.
    app.Upload().ListenFinished([&written](bool done) { written = done; });
    app.Upload().OnUpload();
    cli->Settle(ui);
    // Without a finished call that reports done, the command fails even though Settle returned.
    if (!written) return kExitFailed;
    int parameters = 0;
    const FunctionCodeTable& defs = *app.TransferTable().Table();
    // Every group of the transfer table is counted, leaving out parameters at the hidden read
    // level: a group of 10 with 2 hidden adds 8.
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < defs.GetCount(g); ++i)
            parameters += defs.Find(g, i)->readLevel == kHiddenReadLevel ? 0 : 1;
    }
    std::printf("%s: %d parameters of node %d (%s)\n", out->c_str(), parameters, address,
                DriveTypeText(app.Nodes().GetDriveType(address)));
    return kExitOk;
}

}  // namespace vantaro
