// monitor_bench: the whole tool (the main window on Qt's offscreen platform) monitoring two
// drives with every quantity at "1/5秒", against vantaro-sim --pace in a process of its own,
// so that the figures are the tool's alone: its CPU in % of one core, the monitor's repaints
// per second, and the refresh period each quantity achieved against the one asked for.
//
// usage: monitor_bench [SECONDS]
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/posix_serial_port.h"
#include "comm/register_map.h"
#include "config/workbook_path.h"
#include "log/frame_log.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"
#include "operate/run_param_monitor.h"
#include "shell/app_context.h"
#include "sim_process.h"
#include "ui/main_frame.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

using Steady = std::chrono::steady_clock;
// Index into kRefreshRateTexts and kRefreshRatePeriodsMs; it sets every item's rate and also
// selects the asked-for period that is printed.
constexpr int kFastestRate = 7;  // "1/5秒"
// Counting, repaints and the CPU baseline start only after this delay, so start-up and the first
// polls are left out of the figures.
constexpr int kWarmUpMs = 3000;

// Every request the engine sends, by node and register, with its time; then the frame log.
struct RequestTimes {
    // Hook runs on whatever thread the engine logs from, while the warm-up lambda and the summary
    // run on the Qt thread, so every access to these fields takes this lock.
    std::mutex lock;
    bool counting = false;
    // Keyed by (node address from frame byte 0, register); each vector holds that register's send
    // times in order.
    std::map<std::pair<int, int>, std::vector<Steady::time_point>> sent;
    int requests = 0;
    // Every frame is passed on to this log, so it must be set before the hook is installed.
    FrameLog* log = nullptr;

    static void Hook(void* owner, const char* text, const uint8_t* frame, int32_t length,
                     int32_t success, int32_t node, int32_t category) {
        auto* self = static_cast<RequestTimes*>(owner);
        // Needs at least six bytes so that bytes 0 to 5 exist, and keeps only read requests whose
        // text starts with "Send", so replies and other functions are not timed.
        if (length >= 6 && frame[1] == kFunctionRead && std::string(text).rfind("Send", 0) == 0) {
            std::lock_guard guard(self->lock);
            // Neighbouring quantities share a request: each register of it was read.
            self->requests += self->counting ? 1 : 0;
            // Start and count are big-endian. For example, 01 03 10 00 00 10 gives node 1, first
            // 0x1000 and count 16, so registers 0x1000 to 0x100F each get one timestamp.
            const int first = (frame[2] << 8) | frame[3];
            const int count = (frame[4] << 8) | frame[5];
            for (int reg = first; self->counting && reg < first + count; ++reg)
                self->sent[{frame[0], reg}].push_back(Steady::now());
        }
        // Runs for every frame, timed or not, so the log still gets all records.
        FrameLog::WriteLog(self->log, text, frame, length, success, node, category);
    }
};

// User plus system time of the whole process, all its threads included; the simulator runs in its
// own process and is not counted.
double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Main(int argc, char** argv) {
    // Values of zero or less, and non-numbers that atoi turns into 0, become one second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string workbook = DefaultWorkbookPath();
    SimProcess sim;
    if (!sim.Start(VANTARO_SIM_PATH,
                   {"--pace", "--drive", "1:KRX", "--drive", "2:KRM", "--workbook", workbook})) {
        std::fprintf(stderr, "monitor_bench: vantaro-sim did not start\n");
        return 2;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QtUi ui;
    std::unique_ptr<ConfigTables> tables = AppContext::LoadWorkbook(workbook, ui);
    if (!tables) return 2;
    PortMap ports;
    ports.Set(0, sim.Device());
    SystemClock clock;
    AppContext context(std::move(tables), ports, ui, std::make_unique<PosixSerialPort>(), clock);
    RequestTimes times;
    times.log = &context.Log();
    // The hook is installed before Start, so no request escapes the timing.
    context.Engine().SetFrameLogHook(RequestTimes::Hook, &times);
    if (!context.Start() || context.Engine().Connect(1) != 0) return 2;
    CMainFrame frame(context, ui);
    frame.resize(1280, 800);
    frame.show();

    // The two drives as discovery leaves them, without its dialog.
    for (int node : {1, 2}) {
        context.Nodes().SetDriveType(node, node == 1 ? 0 : 5);
        context.Nodes().SetStatus(node, kStatusStandby);
    }
    context.Commands().SelectDefaultNode(1);
    RunParamMonitor& monitor = context.Monitor();
    monitor.BindSlot(1, 2);
    // Every item of both slots is polled at the fastest rate.
    for (int slot = 0; slot < 2; ++slot) {
        for (int item = 0; item < monitor.RowCount(); ++item)
            monitor.SetItemRate(slot, item, kFastestRate);
    }
    int repaints = 0;
    monitor.ListenRepaint([&repaints] { ++repaints; });

    double cpuStart = 0;
    Steady::time_point wallStart;
    // Runs on the Qt thread once the warm-up ends; counting is turned on under the lock so Hook
    // sees it consistently.
    QTimer::singleShot(kWarmUpMs, [&] {
        std::lock_guard guard(times.lock);
        times.counting = true;
        repaints = 0;
        cpuStart = CpuSeconds();
        wallStart = Steady::now();
    });
    // Quits after the warm-up plus the measured seconds, so the measured window lasts about
    // SECONDS.
    QTimer::singleShot(kWarmUpMs + seconds * 1000, [] { QApplication::quit(); });
    QApplication::exec();
    const double wall = std::chrono::duration<double>(Steady::now() - wallStart).count();
    const double cpu = CpuSeconds() - cpuStart;

    std::vector<double> periods;
    {
        std::lock_guard guard(times.lock);
        // Mean period per register is (last − first) / (n − 1). For example, sends at 0, 200, 400,
        // 600 and 800 ms give 800 / 4 = 200 ms.
        for (const auto& [key, at] : times.sent) {
            // The type-code register is left out, and so is any register sent fewer than twice,
            // which has no interval.
            if (key.second == reg::kTypeCode || at.size() < 2) continue;
            periods.push_back(
                std::chrono::duration<double, std::milli>(at.back() - at.front()).count() /
                static_cast<double>(at.size() - 1));
        }
    }
    // After sorting, the front is the minimum, the back the maximum, and index size/2 the median
    // (the upper middle one for an even count).
    std::sort(periods.begin(), periods.end());
    // Rows beyond kMonitorNodeRows are the quantities counted per drive.
    std::printf(
        "two drives, %d quantities each at %s (%u ms), %d s on vantaro-sim --pace "
        "(19200 baud, RTU)\n",
        monitor.RowCount() - kMonitorNodeRows, kRefreshRateTexts[kFastestRate],
        kRefreshRatePeriodsMs[kFastestRate], seconds);
    // CPU time over wall time; with several busy threads this can exceed 100 %.
    std::printf("CPU of the tool, window included: %.2f%% of one core\n", 100.0 * cpu / wall);
    std::printf("repaints of the monitor: %.1f per second\n", repaints / wall);
    std::printf("requests on the line: %.1f per second\n", times.requests / wall);
    if (!periods.empty()) {
        std::printf(
            "achieved period per quantity: min %.0f ms, median %.0f ms, max %.0f ms "
            "(%zu quantities; asked for %u ms)\n",
            periods.front(), periods[periods.size() / 2], periods.back(), periods.size(),
            kRefreshRatePeriodsMs[kFastestRate]);
    }
    // Always 0: the figures are reported and not judged.
    return 0;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
