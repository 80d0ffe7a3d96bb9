/*
 * Declares the command table row, one Run function per command, and the shared lookup and usage
 * helpers; each Run takes the words after the command name and returns one of these statuses.
 */
#pragma once

#include <string>
#include <vector>

namespace vantaro {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// A row of the command table: the word Main matches, the usage shown in help and errors, and the
// function that is run.
struct CliCommand {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>& args);
};

int RunRead(const std::vector<std::string>& args);
int RunWrite(const std::vector<std::string>& args);
int RunCheckWorkbook(const std::vector<std::string>& args);
int RunScan(const std::vector<std::string>& args);
int RunUpload(const std::vector<std::string>& args);
int RunDownload(const std::vector<std::string>& args);
int RunShowFile(const std::vector<std::string>& args);
int RunMonitor(const std::vector<std::string>& args);
int RunRun(const std::vector<std::string>& args);

// Prints "vantaro-cli: <problem>" and the command's usage on stderr; returns kExitUsage.
int UsageError(const CliCommand& command, const std::string& problem);
const CliCommand& FindCommand(const std::string& name);

}  // namespace vantaro
