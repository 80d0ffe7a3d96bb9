// fast_line_bench: milliseconds per exchange on vantaro-sim --pace (RTU, parity E, in a process
// of its own) at 9600, 19200 and 38400 baud, side by side in one run: a 16-register read and a
// 1-register write by a libmodbus master, by the engine ending replies by silence (the default)
// and by the engine with the fast line. Then the upload of a whole KRX drive at each rate and a
// discovery of 1..LAST at 19200 with five drives present, in both modes of the engine. Paced,
// the simulator keeps 3.5 characters of quiet before it answers, as a drive's turnaround.
//
// usage: fast_line_bench [EXCHANGES] [LAST]
#include <modbus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/comm_engine.h"
#include "comm/posix_serial_port.h"
#include "comm/register_map.h"
#include "config/workbook_path.h"
#include "files/param_upload.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"
#include "scripted_ui.h"
#include "shell/app_context.h"
#include "sim_process.h"

namespace vantaro {

namespace {

using Steady = std::chrono::steady_clock;

constexpr uint8_t kDrives[] = {2, 30, 64, 128, 200};
constexpr uint8_t kNode = kDrives[0];
constexpr uint32_t kKrxType = 0;
// P0.00 to P0.15 of a KRX drive: sixteen parameters in a row.
constexpr uint16_t kFirstParameter = 0;
constexpr int kReadCount = 16;
constexpr int kDiscoveryBaud = 19200;
constexpr int kRounds = 10;
// The engine's first-byte limit, so that both masters give up on a silent drive alike.
constexpr int kResponseTimeoutMicros = 500000;

struct Rate {
    int baud;
    int32_t baudIndex;
};
constexpr Rate kRates[] = {{9600, 2}, {19200, 1}, {38400, 0}};

enum class Operation { Read, Write };
constexpr Operation kOperations[] = {Operation::Read, Operation::Write};

uint16_t SetpointOf(int exchange) {
    return static_cast<uint16_t>(exchange % 100);
}

double MsSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Messages the tool showed: none when all went well.
void PrintMessages(const ScriptedUi& ui) {
    for (const std::string& message : ui.Messages())
        std::fprintf(stderr, "fast_line_bench: message: %s\n", message.c_str());
}

// Every exchange of one master over all rounds, failed ones included.
struct Sample {
    std::vector<double> ms;
    int failed = 0;
    bool ran = true;

    // On a machine busy with other work a few exchanges are delayed far beyond the line's time;
    // the median leaves them out. Negative when the master could not run at all.
    double Median() const {
        if (!ran || ms.empty()) return -1;
        std::vector<double> sorted = ms;
        const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        return *middle;
    }
};

// Runs exchange(0) once to warm up, then exchange(1..count) into sample; exchange says whether
// it succeeded, or nullopt when it could not be made.
template <class Exchange>
void Measure(int count, Sample& sample, const Exchange& exchange) {
    if (!exchange(0).has_value()) {
        sample.ran = false;
        return;
    }
    for (int i = 1; i <= count; ++i) {
        const auto start = Steady::now();
        const std::optional<bool> ok = exchange(i);
        if (!ok) {
            sample.ran = false;
            return;
        }
        sample.ms.push_back(MsSince(start));
        sample.failed += *ok ? 0 : 1;
    }
}

struct ModbusClose {
    void operator()(modbus_t* context) const {
        modbus_close(context);
        modbus_free(context);
    }
};

void LibmodbusRound(const std::string& device, int baud, Operation operation, int exchanges,
                    Sample& sample) {
    std::unique_ptr<modbus_t, ModbusClose> context(modbus_new_rtu(device.c_str(), baud, 'E', 8, 1));
    if (!context) {
        sample.ran = false;
        return;
    }
    modbus_set_slave(context.get(), kNode);
    modbus_set_response_timeout(context.get(), 0, kResponseTimeoutMicros);
    if (modbus_connect(context.get()) != 0) {
        std::fprintf(stderr, "fast_line_bench: libmodbus: %s\n", modbus_strerror(errno));
        sample.ran = false;
        return;
    }
    uint16_t values[kReadCount];
    Measure(exchanges, sample, [&](int i) -> std::optional<bool> {
        if (operation == Operation::Read) {
            return modbus_read_registers(context.get(), kFirstParameter, kReadCount, values) ==
                   kReadCount;
        }
        return modbus_write_register(context.get(), reg::kSetpoint, SetpointOf(i)) == 1;
    });
}

struct Counter {
    std::mutex mutex;
    std::condition_variable cv;
    int done = 0;
    int failed = 0;

    void OnReply(const Reply& reply) {
        std::lock_guard lock(mutex);
        ++done;
        failed += reply.Ok() ? 0 : 1;
        cv.notify_all();
    }

    // The count of failed replies once count have come.
    int WaitFor(int count) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return done >= count; });
        return failed;
    }
};

// The engine with its threads, as the tool's requests run.
void EngineRound(const std::string& device, const CommSettings& wanted, Operation operation,
                 int exchanges, Sample& sample) {
    ScriptedUi ui;
    SharedCommSettings settings;
    settings.Store(wanted);
    PortMap ports;
    ports.Set(0, device);
    SystemClock clock;
    // Outlives the engine, which may still hold tasks of a refused range.
    Counter counter;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    if (engine.Connect(1) != 0 || !engine.Start()) {
        PrintMessages(ui);
        sample.ran = false;
        return;
    }
    const Completion done = Bind<&Counter::OnReply>(counter);
    const int perExchange = operation == Operation::Read ? kReadCount : 1;
    int failedBefore = 0;
    Measure(exchanges, sample, [&](int i) -> std::optional<bool> {
        const int queued = operation == Operation::Read
                               ? engine.AddTaskRange(TaskClass::Page, kNode, kFunctionRead,
                                                     kFirstParameter, kReadCount, done, 0)
                               : engine.AddTask(TaskClass::Page, kNode, kFunctionWrite,
                                                reg::kSetpoint, done, SetpointOf(i));
        if (queued != 0) return std::nullopt;
        const int failed = counter.WaitFor(perExchange * (i + 1));
        const bool ok = failed == failedBefore;
        failedBefore = failed;
        return ok;
    });
}

// The tool's own wiring on the simulator's line, its engine driven pass by pass on this thread
// as the file and discovery benchmarks drive it. Each has a Ui of its own, so that nothing one
// posted while closing runs in the next.
struct Tool {
    ScriptedUi ui;
    SystemClock clock;
    std::unique_ptr<AppContext> app;

    ~Tool() {
        app.reset();
        PrintMessages(ui);
    }

    bool Open(const std::string& device, const CommSettings& settings) {
        std::unique_ptr<ConfigTables> tables = AppContext::LoadWorkbook(DefaultWorkbookPath(), ui);
        if (!tables) return false;
        PortMap ports;
        ports.Set(0, device);
        app = std::make_unique<AppContext>(std::move(tables), ports, ui,
                                           std::make_unique<PosixSerialPort>(), clock);
        app->Settings().Store(settings);
        return app->Engine().Connect(1) == 0;
    }

    void RunToEnd() {
        do {
            ui.RunPosted();
        } while (app->Engine().RunOnePass() || app->Progress().OperationInProgress());
        ui.RunPosted();
    }
};

// Milliseconds of the upload of the KRX drive at kNode into a file; negative when it failed.
double UploadMs(const std::string& device, const CommSettings& settings) {
    bool written = false;
    Tool tool;
    if (!tool.Open(device, settings)) return -1;
    AppContext& app = *tool.app;
    app.Nodes().SetDriveType(kNode, kKrxType);
    app.Nodes().SetStatus(kNode, kStatusStandby);
    app.PageTable().BindNode(0);
    app.PageTable().BindNode(kNode);
    app.Upload().ListenFinished([&written](bool done) { written = done; });
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("fast-line-bench-" + std::to_string(getpid()) + ".krxg"))
                                 .string();
    tool.ui.AnswerSaveFileName(path);
    const auto start = Steady::now();
    app.Upload().OnUpload();
    tool.RunToEnd();
    const double ms = MsSince(start);
    std::filesystem::remove(path);
    return written ? ms : -1;
}

struct Discovery {
    double seconds = -1;
    int found = 0;
};

Discovery Discover(const std::string& device, const CommSettings& settings, int last) {
    Tool tool;
    Discovery result;
    if (!tool.Open(device, settings)) return result;
    tool.ui.AnswerNodeRange(1, last);
    const auto start = Steady::now();
    tool.app->Commands().OnAddNode();
    tool.RunToEnd();
    result.seconds = std::chrono::duration<double>(Steady::now() - start).count();
    for (int address = 1; address <= last; ++address)
        result.found += tool.app->Nodes().IsPresent(address) ? 1 : 0;
    return result;
}

bool StartSimulator(int baud, SimProcess& sim) {
    std::vector<std::string> words = {"--pace", "--baud", std::to_string(baud)};
    for (const uint8_t address : kDrives) {
        words.push_back("--drive");
        words.push_back(std::to_string(address) + ":KRX");
    }
    return sim.Start(VANTARO_SIM_PATH, words);
}

// Prints a figure, or "failed" in its place.
void PrintMs(double ms, int width) {
    if (ms < 0) {
        std::printf(" %*s", width, "failed");
    } else {
        std::printf(" %*.2f", width, ms);
    }
}

void PrintRatio(double over, double under, int width) {
    if (over < 0 || under <= 0) {
        std::printf(" %*s", width, "-");
    } else {
        std::printf(" %*.3f", width, over / under);
    }
}

const char* NameOf(Operation operation) {
    return operation == Operation::Read ? "read 16 registers" : "write 1 register";
}

int Main(int argc, char** argv) {
    const int perRound = argc > 1 ? std::max(1, std::atoi(argv[1]) / kRounds) : 10;
    const int last = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 247) : 247;
    bool failed = false;

    std::printf(
        "vantaro-sim --pace, RTU, parity E, KRX drives at 2, 30, 64, 128 and 200; node %d, "
        "median of %d exchanges a figure\n\n",
        kNode, kRounds * perRound);
    std::printf("%6s  %-18s %12s %10s %10s %14s %17s\n", "baud", "operation", "libmodbus ms",
                "default ms", "fast ms", "fast/libmodbus", "default/libmodbus");
    std::vector<std::string> notes;
    std::vector<std::pair<double, double>> uploads;
    Discovery silence;
    Discovery fast;
    for (const Rate& rate : kRates) {
        SimProcess sim;
        if (!StartSimulator(rate.baud, sim)) {
            std::fprintf(stderr, "fast_line_bench: vantaro-sim did not start\n");
            return 2;
        }
        const CommSettings byDefault{.BaudIndex = rate.baudIndex};
        const CommSettings withFastLine{.BaudIndex = rate.baudIndex, .FastReply = kFastReplyOn};
        for (const Operation operation : kOperations) {
            // The masters take turns, so that a spell of load elsewhere on the machine falls
            // on all three alike.
            Sample samples[3];
            for (int round = 0; round < kRounds; ++round) {
                LibmodbusRound(sim.Device(), rate.baud, operation, perRound, samples[0]);
                EngineRound(sim.Device(), byDefault, operation, perRound, samples[1]);
                EngineRound(sim.Device(), withFastLine, operation, perRound, samples[2]);
            }
            const double yardstick = samples[0].Median();
            const double silenceMs = samples[1].Median();
            const double fastMs = samples[2].Median();
            std::printf("%6d  %-18s", rate.baud, NameOf(operation));
            PrintMs(yardstick, 12);
            PrintMs(silenceMs, 10);
            PrintMs(fastMs, 10);
            PrintRatio(fastMs, yardstick, 14);
            PrintRatio(silenceMs, yardstick, 17);
            std::printf("\n");
            std::fflush(stdout);
            const char* masters[] = {"libmodbus", "default", "fast"};
            for (int m = 0; m < 3; ++m) {
                failed = failed || samples[m].Median() < 0;
                if (samples[m].failed == 0) continue;
                notes.push_back(std::to_string(rate.baud) + " " + NameOf(operation) + ", " +
                                masters[m] + ": " + std::to_string(samples[m].failed) + " of " +
                                std::to_string(samples[m].ms.size()) + " exchanges failed");
            }
        }
        const double silenceUpload = UploadMs(sim.Device(), byDefault);
        uploads.emplace_back(silenceUpload, UploadMs(sim.Device(), withFastLine));
        if (rate.baud == kDiscoveryBaud) {
            silence = Discover(sim.Device(), byDefault, last);
            fast = Discover(sim.Device(), withFastLine, last);
        }
    }
    for (const std::string& note : notes)
        std::printf("%s\n", note.c_str());

    std::printf("\nupload of a whole KRX drive\n%6s %12s %10s %10s\n", "baud", "default ms",
                "fast ms", "fast/def.");
    for (size_t i = 0; i < uploads.size(); ++i) {
        const auto [silenceMs, fastMs] = uploads[i];
        failed = failed || silenceMs < 0 || fastMs < 0;
        std::printf("%6d", kRates[i].baud);
        PrintMs(silenceMs, 12);
        PrintMs(fastMs, 10);
        PrintRatio(fastMs, silenceMs, 10);
        std::printf("\n");
    }

    const auto present = std::count_if(std::begin(kDrives), std::end(kDrives),
                                       [last](uint8_t address) { return address <= last; });
    std::printf(
        "\ndiscovery of 1..%d at %d baud: default %.2f s, found %d of %d drives; fast %.2f s, "
        "found %d of %d drives\n",
        last, kDiscoveryBaud, silence.seconds, silence.found, static_cast<int>(present),
        fast.seconds, fast.found, static_cast<int>(present));
    failed = failed || silence.seconds < 0 || fast.seconds < 0 || silence.found != present ||
             fast.found != present;
    return failed ? 1 : 0;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
