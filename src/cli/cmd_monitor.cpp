// monitor: a drive's run-status quantities, polled by the monitor's own periodic reads, as a
// table refreshed in place on a terminal or as CSV rows.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/cli_commands.h"
#include "cli/drive_command.h"
#include "comm/register_map.h"
#include "config/drive_types.h"
#include "files/display_text.h"
#include "nodes/node_table.h"
#include "operate/monitor_recording.h"
#include "operate/run_param_monitor.h"

namespace vantaro {

namespace {

constexpr int kDefaultRate = 4;  // "1秒"
constexpr const char* kClearScreen = "\x1b[H\x1b[2J";

// The signal handler sets this flag and the polling loop reads it; it is atomic so the two can
// share it.
std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
    interrupted.store(true);
}

// Searches the refresh texts from index 1, so entry 0 of kRefreshRateTexts is never accepted;
// RateList lists the same range for the error message.
std::optional<int> RateOf(const std::string& text) {
    for (int rate = 1; rate < kRefreshRateCount; ++rate) {
        if (text == kRefreshRateTexts[rate]) return rate;
    }
    return std::nullopt;
}

std::string RateList() {
    std::string list;
    for (int rate = 1; rate < kRefreshRateCount; ++rate)
        list += std::string(rate == 1 ? "" : ", ") + kRefreshRateTexts[rate];
    return list;
}

// The reads of each quantity that have ended so far.
std::vector<uint64_t> EndedReads(const RunParamMonitor& monitor,
                                 const std::vector<MonitorColumn>& columns) {
    std::vector<uint64_t> ended;
    for (const MonitorColumn& column : columns)
        ended.push_back(monitor.Reading(column.slot, column.item).outcomes);
    return ended;
}

// Asked is a quantity with a register that the drive did not refuse alone: those are not
// asked again, and fail every round.
bool Asked(const RunParamMonitor& monitor, const MonitorColumn& column) {
    return monitor.Table().GetAddress(column.item) >= 0 &&
           !monitor.Reading(column.slot, column.item).refused;
}

// Every quantity asked was read afresh or failed since the round began.
bool RoundEnded(const RunParamMonitor& monitor, const std::vector<MonitorColumn>& columns,
                const std::vector<uint64_t>& ended) {
    // A quantity still at its snapshot count holds the round open. Example: with a snapshot of {3,
    // 7}, counts of {4, 7} with both asked give false, and {4, 8} gives true. Quantities that are
    // not asked never hold it.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (Asked(monitor, columns[i]) &&
            monitor.Reading(columns[i].slot, columns[i].item).outcomes == ended[i]) {
            return false;
        }
    }
    return true;
}

// Each quantity without a fresh reading, with its cause; true when there was one.
bool ReportFailures(const RunParamMonitor& monitor, const std::vector<MonitorColumn>& columns,
                    const std::vector<std::string>& header, long round) {
    bool failed = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        const QuantityReading reading = monitor.Reading(columns[i].slot, columns[i].item);
        // Fresh readings and quantities without a register are not reported; the header is indexed
        // one past the column.
        if (reading.Fresh() || monitor.Table().GetAddress(columns[i].item) < 0) continue;
        std::fprintf(stderr, "vantaro-cli: round %ld: %s: %s\n", round, header[i + 1].c_str(),
                     WhyNoReading(reading.result));
        failed = true;
    }
    return failed;
}

// Prints a header line of node, drive type and status, then one line per column: cell 1 of the
// item and the cell of the node's slot, 2 + slot.
void PrintTable(AppContext& app, int node, int round) {
    const RunParamMonitor& monitor = app.Monitor();
    std::printf("节点%d %s %s, round %d\n", node, DriveTypeText(app.Nodes().GetDriveType(node)),
                NodeStatusText(app.Nodes().GetStatus(node)), round);
    for (const MonitorColumn& column : MonitorColumns(monitor)) {
        std::printf("%s\t%s\n", monitor.CellText(column.item, 1).c_str(),
                    monitor.CellText(column.item, 2 + column.slot).c_str());
    }
}

}  // namespace

int RunMonitor(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("monitor");
    CliArgs args;
    if (!args.Parse(words, LineOptionNames({"node", "rate", "count", "workbook"}),
                    LineFlagNames({"csv"}))) {
        return UsageError(command, args.Error());
    }
    DriveOptions options;
    if (auto status = ParseDriveOptions(command, args, options)) return *status;
    int rate = kDefaultRate;
    if (const auto text = args.Get("rate")) {
        const auto chosen = RateOf(*text);
        if (!chosen) return UsageError(command, "--rate must be one of " + RateList());
        rate = *chosen;
    }
    // -1 means no count, so the loop below runs until it is interrupted or fails.
    long rounds = -1;
    if (args.Has("count")) {
        const auto count = ParseNumber(args.Get("count").value_or(""), 1, 1000000000L);
        if (!count) return UsageError(command, "--count must be 1 or more");
        rounds = *count;
    }
    const bool csv = args.Has("csv");

    CliUi::Answers answers;
    answers.nodeRange = NodeRange{options.address, options.address};
    CliUi ui(answers);
    auto cli = StartOnDrive(options, args, ui);
    if (!cli) return kExitFailed;
    AppContext& app = cli->App();
    RunParamMonitor& monitor = app.Monitor();
    // Picks the slot that shows this node: 0 when slot 0 holds it, else 1. Rates are set on that
    // slot only.
    const int slot = monitor.GetSlotNode(0) == options.address ? 0 : 1;
    for (int item = 0; item < monitor.RowCount(); ++item)
        monitor.SetItemRate(slot, item, static_cast<uint32_t>(rate));

    // Ctrl-C or SIGTERM only sets the flag, so the loop ends after the current wait and returns
    // its status instead of the process being killed.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    const std::vector<MonitorColumn> columns = MonitorColumns(monitor);
    const std::vector<std::string> header = MonitorHeader(monitor, columns);
    if (csv) std::printf("%s\r\n", CsvLine(header).c_str());
    // Takes a snapshot before the first round, so round 1 waits for a fresh outcome of each asked
    // quantity.
    std::vector<uint64_t> ended = EndedReads(monitor, columns);
    bool failed = false;
    for (long round = 1; rounds < 0 || round <= rounds; ++round) {
        // The wait allows four periods plus 5 s: a 1000 ms period gives 9000 ms before the node
        // counts as silent.
        const bool done =
            ui.RunUntil([&] { return interrupted.load() || RoundEnded(monitor, columns, ended); },
                        static_cast<int>(kRefreshRatePeriodsMs[rate]) * 4 + 5000);
        // Tested before the failure check, so an interrupt is not reported as the node going
        // silent.
        if (interrupted.load()) break;
        if (!done || !app.Nodes().IsPresent(options.address)) {
            std::fprintf(stderr, "vantaro-cli: node %d stopped answering\n", options.address);
            return kExitFailed;
        }
        ended = EndedReads(monitor, columns);
        // ReportFailures is called first, so each round's failures print even after an earlier
        // one; failed stays true once set.
        failed = ReportFailures(monitor, columns, header, round) || failed;
        if (csv) {
            // CSV rows end in CR LF, as the header line does.
            std::printf("%s\r\n", CsvLine(MonitorRow(monitor, columns)).c_str());
        } else {
            // The table redraws in place only on a terminal; otherwise a blank line separates the
            // rounds.
            if (terminal) std::fputs(kClearScreen, stdout);
            PrintTable(app, options.address, static_cast<int>(round));
            if (!terminal) std::putchar('\n');
        }
        // Flushed each round, so a pipe sees rows as they come.
        std::fflush(stdout);
    }
    return failed ? kExitFailed : kExitOk;
}

}  // namespace vantaro
