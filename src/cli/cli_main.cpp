// vantaro-cli: the core without a window, for scripts and for checking a line by hand.
#include <cstdio>
#include <cstring>

#include "cli/cli_commands.h"

namespace vantaro {

namespace {

// The option summary shared by the line-using commands, printed once after the command list rather
// than in each usage.
constexpr const char* kLineOptions =
    "[--baud 38400|19200|9600|4800|2400|1200] [--parity N|O|E] [--mode rtu|ascii7|ascii8] "
    "[--echo] [--fast] [--log FILE]";

// The order here is the order of the help listing; FindCommand also falls back to the first row,
// read, for a name not in the table.
const CliCommand kCommands[] = {
    {"read", "read (--device PATH | --simulate) --node N --register R [--count C]", RunRead},
    {"write", "write (--device PATH | --simulate) --node N --register R --value V", RunWrite},
    {"scan", "scan (--device PATH | --simulate) [--from A] [--to B] [--workbook PATH]", RunScan},
    {"upload",
     "upload (--device PATH | --simulate) --node N --out FILE [--workbook PATH] "
     "[--password-stdin]",
     RunUpload},
    {"download",
     "download (--device PATH | --simulate) --node N --file FILE [--workbook PATH] "
     "[--password-stdin] [--dry-run]",
     RunDownload},
    {"monitor",
     "monitor (--device PATH | --simulate) --node N [--rate TEXT] [--count K] [--csv] "
     "[--workbook PATH]",
     RunMonitor},
    {"run",
     "run (--device PATH | --simulate) (--node N | --all) [--workbook PATH] "
     "forward|reverse|jog-forward|"
     "jog-reverse|jog-stop|ramp-stop|coast-stop|reset|setpoint V",
     RunRun},
    {"show-file", "show-file FILE [--workbook PATH] [--csv]", RunShowFile},
    {"check-workbook", "check-workbook PATH", RunCheckWorkbook},
};

// Prints each row's usage after the program name, then the shared options and notes; Main chooses
// the stream.
void PrintHelp(std::FILE* out) {
    std::fprintf(out, "usage: vantaro-cli COMMAND [options]\n\ncommands:\n");
    for (const CliCommand& command : kCommands) {
        std::fprintf(out, "  vantaro-cli %s\n", command.usage);
    }
    std::fprintf(out,
                 "\nline options of read, write, scan, upload, download, monitor and run: %s\n"
                 "  (defaults: 19200 baud, even parity, RTU; --echo drops the echo of an adapter\n"
                 "  that hands back what it sends; --fast ends a reply as soon as its expected\n"
                 "  length has come, with a shorter quiet time after it; --log writes every frame\n"
                 "  of the run to FILE as the window's log file does, the password hidden)\n"
                 "numbers are decimal or 0x hexadecimal; --password-stdin of upload and download\n"
                 "reads the drive's password (0 to 65535) from the first line of standard input;\n"
                 "  an empty or invalid line is refused before anything is sent\n"
                 "monitor: --rate is a refresh rate's text (1秒 by default; 10秒 5秒 2秒 1/2秒\n"
                 "  1/4秒 1/5秒), --count the rounds before it stops (Ctrl-C stops it too)\n"
                 "run: --all sends to every drive at once (a broadcast: no drive answers);\n"
                 "  --node 0 alone is refused; setpoint V is -10000 to 10000\n",
                 kLineOptions);
}

}  // namespace

// Matches the exact name; an unlisted name gets the first row instead of an error.
const CliCommand& FindCommand(const std::string& name) {
    for (const CliCommand& command : kCommands) {
        if (name == command.name) return command;
    }
    return kCommands[0];
}

int UsageError(const CliCommand& command, const std::string& problem) {
    std::fprintf(stderr, "vantaro-cli: %s (usage: vantaro-cli %s)\n", problem.c_str(),
                 command.usage);
    return kExitUsage;
}

// With no command word, help goes to stderr and the status is kExitUsage; with help or --help it
// goes to stdout with kExitOk, so asking for help is not an error.
int Main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        PrintHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : kExitOk;
    }
    // Drops the program name and the command word, so each Run function sees only its own options.
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const CliCommand& command : kCommands) {
        // Only an exact, case-sensitive name dispatches, and the command's return value becomes
        // the process exit status through main.
        if (std::strcmp(argv[1], command.name) == 0) return command.run(args);
    }
    std::fprintf(stderr, "vantaro-cli: unknown command '%s' (see vantaro-cli --help)\n", argv[1]);
    return kExitUsage;
}

}  // namespace vantaro

// Keeps Main in the namespace; its return is the exit status.
int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
