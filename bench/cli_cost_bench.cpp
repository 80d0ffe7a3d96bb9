// cli_cost_bench: whole `vantaro-cli read` processes against a drive that answers at once on a
// pseudo-terminal, set against the floor of their exchanges. What is left above the floor is
// the CLI's own cost per run: process start, threads, waits for each other, exit.
//
// usage: cli_cost_bench [RUNS [CLI]]   (CLI: another build of vantaro-cli to measure)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "pty_peer.h"
#include "run_program.h"

namespace vantaro {

namespace {

using Steady = std::chrono::steady_clock;

// The engine's timing at 19200 baud. A pseudo-terminal passes bytes at once whatever the
// baud rate, so the exchanges cost no line time.
constexpr int kT35Ms = 38500 / 19200;  // whole milliseconds, as the engine counts it
constexpr double kInterByteLimitMs = 16;
constexpr double kAfterReplyQuietMs = 15;
// A line just opened first waits until it has been quiet for the first-byte limit; with the
// fast line, for as long as a drive takes to answer the longest reply (8 + 37 bytes of 11 bits
// at 19200, and a 50 ms turnaround).
double FreshLineQuietMs(bool fast) {
    return fast ? 76 : 500;
}
constexpr int kRegistersPerRequest = 16;

// The least one exchange keeps the line: the reply's end, then the quiet time.
double OneExchangeFloorMs(bool fast) {
    if (fast) return kT35Ms + 1;
    return kInterByteLimitMs + std::max(0.0, kT35Ms + 1 - kInterByteLimitMs) + kAfterReplyQuietMs;
}

// The median time of whole processes; a negative time when a run fails.
double MedianRunMs(const std::string& cli, const std::vector<std::string>& args, int runs,
                   int count) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Steady::now();
        const ProgramRun run = RunProgram(cli, args);
        times.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
        if (run.status != 0 || std::count(run.out.begin(), run.out.end(), '\n') != count) {
            std::fprintf(stderr, "cli_cost_bench: a run failed: %s", run.err.c_str());
            return -1;
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int Main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    PtyPeer peer(false, AnswerReadsWithAddresses);
    const std::string cli = argc > 2 ? argv[2] : VANTARO_CLI_PATH;
    std::printf(
        "vantaro-cli read on a pseudo-terminal, RTU at 19200 baud, a drive that answers at "
        "once;\nmedian of %d runs in ms. The floor: the exchanges' ends and quiet times (no "
        "line\ntime on a pseudo-terminal) and the %.0f ms (%.0f with --fast) a line just opened "
        "waits for quiet.\n\n",
        runs, FreshLineQuietMs(false), FreshLineQuietMs(true));
    std::printf("%-26s %9s %9s %9s\n", "", "process", "floor", "above");
    for (const bool fast : {false, true}) {
        const int counts[2] = {16, 96};
        double process[2] = {};
        int requests[2] = {};
        for (int r = 0; r < 2; ++r) {
            const int count = counts[r];
            std::vector<std::string> args = {"read",   "--device", peer.DevicePath(),
                                             "--node", "1",        "--register",
                                             "0x1000", "--count",  std::to_string(count)};
            if (fast) args.push_back("--fast");
            process[r] = MedianRunMs(cli, args, runs, count);
            if (process[r] < 0) return 1;
            requests[r] = (count + kRegistersPerRequest - 1) / kRegistersPerRequest;
            const double floor = FreshLineQuietMs(fast) + requests[r] * OneExchangeFloorMs(fast);
            char label[32];
            std::snprintf(label, sizeof label, "%d registers%s", count, fast ? ", --fast" : "");
            std::printf("%-26s %9.1f %9.1f %9.1f\n", label, process[r], floor, process[r] - floor);
        }
        // The further requests of the longer read, each against the floor of one exchange.
        const double further = (process[1] - process[0]) / (requests[1] - requests[0]);
        std::printf("%-26s %9.1f %9.1f %9.1f\n", "  each further request", further,
                    OneExchangeFloorMs(fast), further - OneExchangeFloorMs(fast));
    }
    return 0;
}

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
