#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "cli/cli_app.h"
#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_line.h"

namespace vantaro {

// What the commands that work on one drive (upload, download) take besides their own options.
struct DriveOptions {
    LineOptions line;
    int address = 0;
    std::optional<uint16_t> password;
};

// Reads the line options, --node and --password-stdin; on a bad one returns the usage status
// after its message.
std::optional<int> ParseDriveOptions(const CliCommand& command, const CliArgs& args,
                                     DriveOptions& out);

// Starts the tool and finds the drive as the tool finds it: its type, then it becomes the page
// node (a locked drive is unlocked on the way when a password was given). nullptr after the
// message when the tool cannot start or the drive does not answer. ui answers the node range.
std::unique_ptr<CliApp> StartOnDrive(const DriveOptions& options, const CliArgs& args, CliUi& ui);

}  // namespace vantaro
