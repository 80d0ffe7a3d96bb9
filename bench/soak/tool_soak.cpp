// tool_soak: the whole tool under load on a line that misbehaves. The application's full
// wiring, as vantaro builds it, with a Ui that plays the person and a window thread of its
// own, on the simulated line of three drives whose faults change every two seconds. For the
// given time it monitors two drives at 1/5 s, samples both scopes, fetches and writes
// parameters, uploads and downloads a parameter set in a loop, runs a drive and writes its
// setpoint, and drops a drive and finds it again; every few seconds a second program tries to
// open the line, and must be refused; now and then the line's device vanishes and comes back,
// and the tool must follow it off-line and on-line again. It checks that every task of the engine
// ended exactly once, that no operation is left holding the operation flag, that no thread
// stalls, that the memory stays flat, that each download leaves the drive as its file says and
// that no wrong value is reported as good. Prints its figures; exits 1 when a check fails.
//
// usage: tool_soak [SECONDS] [--fast] [--seed N]
// (--fast: the fast line on, replies ended by their length)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/format_text.h"
#include "comm/comm_engine.h"
#include "comm/posix_serial_port.h"
#include "config/workbook_path.h"
#include "device_vanishing.h"
#include "second_program.h"
#include "shell/app_context.h"
#include "soak_control.h"
#include "soak_figures.h"
#include "soak_line.h"
#include "soak_operations.h"
#include "soak_ui.h"
#include "soak_watchdog.h"
#include "window_thread.h"

namespace vantaro::soak {

namespace {

constexpr const char* kUsage = "usage: tool_soak [SECONDS] [--fast] [--seed N]\n";
constexpr auto kEndLimit = std::chrono::seconds(300);
constexpr auto kCommandsLimit = std::chrono::seconds(60);
constexpr const char* kClassNames[kTaskClassCount] = {"page",     "analog scope", "terminal scope",
                                                      "commands", "monitor",      "download"};
constexpr double kMiB = 1024.0 * 1024.0;
constexpr uint64_t kLeastGrowthAllowed = 8u << 20;
constexpr int kMemorySamples = 6;

struct Options {
    int seconds = 60;
    bool fast = false;
    unsigned seed = 1;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
            options.seconds = std::atoi(arg.c_str());
        } else {
            return false;
        }
    }
    return options.seconds > 0;
}

// Waits out the warm-up before the memory is first measured: a quarter of the run, 10 s to
// 2 min, and the first upload's end, which brings the last of what stays allocated; at most half
// the run.
std::chrono::steady_clock::time_point WarmUp(std::chrono::steady_clock::time_point start,
                                             std::chrono::steady_clock::time_point end,
                                             const Figures& figures) {
    const auto least =
        start + std::chrono::seconds(
                    std::clamp(static_cast<int>((end - start) / std::chrono::seconds(4)), 10, 120));
    const auto most = std::max(least, start + (end - start) / 2);
    std::this_thread::sleep_until(least);
    while (std::chrono::steady_clock::now() < most && figures.uploadsEnded.Get() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return std::chrono::steady_clock::now();
}

void PrintFigures(const Figures& f) {
    std::printf(
        "operations: %ld page fetches (%ld loaded), %ld writes (%ld confirmed), %ld uploads "
        "(%ld written), %ld downloads (%ld completed, %ld values written), %ld comparisons "
        "after them (%ld completed, %ld without difference), %ld discoveries (%ld drives "
        "found), %ld drives deleted\n",
        f.fetches.Get(), f.fetchesLoaded.Get(), f.writes.Get(), f.writesConfirmed.Get(),
        f.uploads.Get(), f.uploadsWritten.Get(), f.downloads.Get(), f.downloadsCompleted.Get(),
        f.downloadWrites.Get(), f.compares.Get(), f.comparesCompleted.Get(), f.comparesClean.Get(),
        f.discoveries.Get(), f.drivesFound.Get(), f.drops.Get());
    std::printf("writes reported failed that the drive took all the same: %ld\n",
                f.writesTakenUnreported.Get());
    std::printf(
        "run control: %ld run commands (%ld ended, %ld taken), %ld setpoint writes (%ld read "
        "back and confirmed)\n",
        f.runCommands.Get(), f.runCommandsEnded.Get(), f.runCommandsTaken.Get(),
        f.setpointWrites.Get(), f.setpointsConfirmed.Get());
    std::printf(
        "scopes and monitor: %ld analog cycles, %ld terminal cycles, %ld monitor repaints\n",
        f.analogCycles.Get(), f.terminalCycles.Get(), f.monitorRepaints.Get());
    std::printf("values checked against the drives: %ld, wrong values reported as good: %ld\n",
                f.valuesChecked.Get(), f.wrongValues.Get());
}

void PrintFaults(const FaultSchedule& faults) {
    std::printf("faults set on the drives (2 s each):");
    for (const auto& [kind, count] : faults.Counts())
        std::printf(" %s %ld;", kind.c_str(), count);
    std::printf("\n");
}

// Every task accepted has ended exactly once, now that nothing is queued.
void CheckTally(CCommEngine& engine, Figures& figures) {
    const TaskTally tally = engine.Tally();
    std::printf("tasks added / ended, per class:");
    for (int c = 0; c < kTaskClassCount; ++c) {
        std::printf(" %s %llu / %llu;", kClassNames[c],
                    static_cast<unsigned long long>(tally.added[c]),
                    static_cast<unsigned long long>(tally.ended[c]));
        if (tally.added[c] != tally.ended[c]) {
            figures.Fail(FormatText("class %s: %llu tasks added, %llu ended", kClassNames[c],
                                    static_cast<unsigned long long>(tally.added[c]),
                                    static_cast<unsigned long long>(tally.ended[c])));
        }
    }
    std::printf("\n");
}

// Flat: what was resident after the warm-up grows by a tenth at most, or by 8 MiB when that is
// more, by the end.
void CheckMemory(const std::vector<std::pair<int, uint64_t>>& resident, Figures& figures) {
    std::printf("memory, resident at s:");
    for (const auto& [second, bytes] : resident)
        std::printf(" %d: %.1f MiB;", second, bytes / kMiB);
    std::printf("\n");
    const uint64_t start = resident.front().second;
    const uint64_t end = resident.back().second;
    const uint64_t allowed = std::max(kLeastGrowthAllowed, start / 10);
    if (start == 0 || end > start + allowed) {
        figures.Fail(FormatText("the resident size grew by %.1f MiB, more than %.1f MiB",
                                (static_cast<double>(end) - start) / kMiB, allowed / kMiB));
    }
}

void PrintMessages(const SoakUi& ui) {
    std::printf("messages shown: %ld, status lines: %ld; the most frequent:\n", ui.MessageCount(),
                ui.StatusCount());
    int shown = 0;
    for (const auto& [text, count] : ui.Messages()) {
        if (++shown > 12) break;
        std::printf("  %6ld  %s\n", count, text.c_str());
    }
}

int Main(int argc, char** argv) {
    Options options;
    // Whatever stops the soak, a sanitizer's report included, finds every line printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vantaro-tool-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    WindowThread window;
    SoakUi ui(window, kPassword);
    std::unique_ptr<ConfigTables> tables = AppContext::LoadWorkbook(DefaultWorkbookPath(), ui);
    if (!tables) {
        std::fprintf(stderr, "tool_soak: the workbook %s does not load\n",
                     DefaultWorkbookPath().c_str());
        return 2;
    }
    std::string error;
    std::unique_ptr<sim::SimBus> bus = StartSoakLine(*tables, error);
    if (!bus) {
        std::fprintf(stderr, "tool_soak: %s\n", error.c_str());
        return 2;
    }
    Figures figures;
    // The tool opens the line through a link, which follows the device when it comes back.
    const std::filesystem::path link = folder / "com1";
    DeviceVanishing vanishing(*bus, link, figures);
    if (!vanishing.Link()) {
        std::fprintf(stderr, "tool_soak: cannot link %s\n", link.c_str());
        return 2;
    }
    PortMap ports;
    ports.Set(0, link.string());
    for (int port = 1; port < kPortCount; ++port)
        ports.Set(port, "/dev/vantaro-no-such-port-" + std::to_string(port + 1));
    SystemClock clock;
    auto app = std::make_unique<AppContext>(std::move(tables), ports, ui,
                                            std::make_unique<PosixSerialPort>(), clock);
    CommSettings settings;
    settings.FastReply = options.fast ? kFastReplyOn : 0;
    app->Settings().Store(settings);
    if (!app->Start()) return 2;
    std::printf("tool_soak: %d s on %s (%s), fast line %s, seed %u\n", options.seconds,
                link.c_str(), sim::DescribeLine(SoakLineOptions()).c_str(),
                options.fast ? "on" : "off", options.seed);
    std::fflush(stdout);

    Watchdog watchdog(app->Engine(), window);
    watchdog.Start();
    OperationsDriver operations(*app, ui, window, *bus, figures, folder.string(), options.seed);
    ControlDriver control(*app, ui, window, *bus, figures, folder.string(), options.seed + 1);
    operations.FindDrives();
    SecondProgram second(app->Engine(), link.string(), figures);
    second.Start();

    FaultSchedule faults(*bus, options.seed + 2);
    faults.Start();
    vanishing.Start(*app);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(options.seconds);
    std::thread operating([&] { operations.Run(end); });
    std::thread controlling([&] { control.Run(end); });
    // The resident size after the warm-up, then five times more along the run.
    std::vector<std::pair<int, uint64_t>> resident;
    const auto warm = WarmUp(start, end, figures);
    for (int sample = 0; sample < kMemorySamples; ++sample) {
        const auto at = warm + (end - warm) * sample / kMemorySamples;
        std::this_thread::sleep_until(at);
        resident.emplace_back(std::chrono::duration_cast<std::chrono::seconds>(at - start).count(),
                              ResidentBytes());
    }
    controlling.join();
    operating.join();
    second.Stop();
    vanishing.Stop();
    std::printf("device vanished %ld times, the tool back on-line by itself %ld times\n",
                vanishing.Vanished(), vanishing.Reconnected());
    std::printf(
        "second program on the line: %ld tries, %ld refused, %ld while the tool was "
        "off-line\n",
        second.Tries(), second.Refused(), second.WhileOffLine());

    // The line heals and everything started is let end.
    faults.Stop();
    control.StopScopes();
    operations.WaitForNoOperation(kEndLimit);
    control.WaitForCommands(kCommandsLimit);
    resident.emplace_back(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count(),
        ResidentBytes());
    window.Call([&] {
        if (app->Progress().OperationInProgress())
            figures.Fail("the operation flag is held at the end");
        if (app->Progress().IsOpen()) figures.Fail("the progress window is open at the end");
        std::printf("operation flag at the end: %s; progress window opened %ld times, closed %ld\n",
                    app->Progress().OperationInProgress() ? "held" : "free", ui.ProgressOpens(),
                    ui.ProgressCloses());
    });
    // Going off-line ends every task still queued: the monitor's and any left behind.
    window.Call([&] { app->Commands().OnOffline(); });
    window.Call([] {});
    std::printf("threads: %llu communication rounds, %llu ticks, %llu pieces of window work\n",
                static_cast<unsigned long long>(app->Engine().CommRounds()),
                static_cast<unsigned long long>(app->Engine().Ticks()),
                static_cast<unsigned long long>(window.Ran()));
    watchdog.Stop();
    app->Engine().Stop();
    window.Stop();

    PrintFigures(figures);
    PrintFaults(faults);
    CheckTally(app->Engine(), figures);
    CheckMemory(resident, figures);
    PrintMessages(ui);
    app.reset();
    bus.reset();
    std::filesystem::remove_all(folder);
    if (figures.Failures() != 0) {
        std::printf("tool_soak: FAILED, %ld checks failed\n", figures.Failures());
        return 1;
    }
    std::printf("tool_soak: passed\n");
    return 0;
}

}  // namespace

}  // namespace vantaro::soak

int main(int argc, char** argv) {
    return vantaro::soak::Main(argc, argv);
}
