// vantaro-sim: simulated drives on a pseudo-terminal (or a real line), until interrupted.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/console_ui.h"
#include "config/workbook_path.h"
#include "sim/sim_arguments.h"
#include "sim/simulated_line.h"
#include "sim/workbook_bus.h"

namespace vantaro::sim {

namespace {

// Points link at target, replacing an older link but never another kind of file.
bool MakeLink(const std::string& link, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_symlink(link, error)) fs::remove(link, error);
    fs::create_symlink(target, link, error);
    if (error) {
        std::fprintf(stderr, "vantaro-sim: cannot make the link %s: %s\n", link.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int Main(int argc, char** argv) {
    SimArguments args;
    std::string error;
    if (!ParseSimArguments(std::vector<std::string>(argv + 1, argv + argc), args, error)) {
        std::fprintf(stderr, "vantaro-sim: %s\n%s", error.c_str(), kSimUsage);
        return 2;
    }
    if (args.help) {
        std::printf("%s", kSimUsage);
        return 0;
    }
    if (args.drives.empty()) args.drives = DefaultSimulatedDrives(RandomPassword());

    // The bus thread inherits this mask, so the signals reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, signal);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ConsoleUi ui(stderr);
    const std::string workbook = args.workbook.empty() ? DefaultWorkbookPath() : args.workbook;
    auto bus = StartWorkbookBus(workbook, args.line, args.drives, ui);
    if (!bus) return 1;
    // Before the path is known anywhere, so that the first request is shown too.
    if (args.verbose) bus->SetTrace(stdout);
    for (const auto& [address, faults] : args.faults) {
        if (bus->SetFaults(address, faults) != 0) {
            std::fprintf(stderr, "vantaro-sim: --fault names drive %d, which is not served\n",
                         address);
            return 2;
        }
    }
    if (!args.link.empty() && !MakeLink(args.link, bus->DevicePath())) return 1;

    std::printf("%s\n", bus->DevicePath().c_str());
    std::printf("%s; workbook %s\n", DescribeLine(args.line).c_str(), workbook.c_str());
    if (!args.link.empty()) std::printf("link %s\n", args.link.c_str());
    PrintDrives(args.drives, stdout);
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    bus.reset();
    if (!args.link.empty()) std::filesystem::remove(args.link);
    return 0;
}

}  // namespace vantaro::sim

int main(int argc, char** argv) {
    return vantaro::sim::Main(argc, argv);
}
