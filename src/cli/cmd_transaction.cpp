// read and write: registers of one drive through the engine.
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/console_ui.h"
#include "cli/cli_args.h"
#include "cli/cli_commands.h"
#include "cli/cli_line.h"
#include "cli/cli_log.h"
#include "comm/comm_engine.h"
#include "comm/posix_serial_port.h"
#include "comm/result_codes.h"
#include "config/workbook_path.h"
#include "sim/simulated_line.h"
#include "sim/workbook_bus.h"

namespace vantaro {

namespace {

// The page's task class: it holds 100 tasks, one of which always stays free.
constexpr TaskClass kCliTaskClass = TaskClass::Page;
constexpr int kMaxRegistersPerCliRead = 99;

struct LineRequest {
    LineOptions line;
    Transaction transaction;
};

// What the completions of the queued tasks bring back, and the sentence that explains a
// failure.
struct Outcome {
    // The reply for a register; registers are counted from the first one asked for.
    void OnReply(const Reply& reply) {
        const auto index = static_cast<uint16_t>(reply.reg - first);
        std::lock_guard lock(mutex);
        values[index] = reply.value;
        results[index] = reply.result;
        if (!reply.Ok()) sentences[index] = lastFailure;
        if (--pending == 0) done.notify_all();
    }

    uint16_t first = 0;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<int32_t> values;
    std::vector<int32_t> results;
    // The sentence of the exchange that failed each register.
    std::vector<std::string> sentences;
    int pending = 0;
    std::string lastFailure;
    CliFrameLog* fileLog = nullptr;  // with --log
};

// The completions of an exchange follow its log sentences: a failed register takes the
// failure sentence of its own exchange, cleared as the next one is sent.
void KeepFailureSentence(void* owner, const char* text, const uint8_t* frame, int32_t length,
                         int32_t success, int32_t node, int32_t category) {
    auto* outcome = static_cast<Outcome*>(owner);
    if (outcome->fileLog != nullptr) {
        CliFrameLog::Write(outcome->fileLog, text, frame, length, success, node, category);
    }
    std::lock_guard lock(outcome->mutex);
    if (!success) {
        outcome->lastFailure = text;
    } else if (std::strncmp(text, "SendData", 8) == 0) {
        outcome->lastFailure.clear();
    }
}

// Parses the options shared by read and write; on a bad argument returns the usage status.
std::optional<int> ParseLine(const CliCommand& command, const CliArgs& args, LineRequest& out) {
    if (auto status = ParseLineOptions(command, args, out.line)) return status;
    auto node = args.Get("node");
    auto reg = args.Get("register");
    if (!node) return UsageError(command, "--node is required");
    if (!reg) return UsageError(command, "--register is required");
    auto nodeValue = ParseNumber(*node, 0, 247);
    if (!nodeValue) return UsageError(command, "--node must be 0 to 247");
    auto regValue = ParseNumber(*reg, 0, 0xFFFF);
    if (!regValue) return UsageError(command, "--register must be 0 to 0xFFFF");
    out.transaction.node = static_cast<uint8_t>(*nodeValue);
    out.transaction.startRegister = static_cast<uint16_t>(*regValue);
    return std::nullopt;
}

// Opens the line and queues one task per register, as the tool's pages do, so that the
// engine merges them into requests of up to 16 registers. Prints the first failure; returns
// the exit status.
int RunOnLine(const LineRequest& request, int count, Outcome& outcome) {
    ConsoleUi ui(stderr);
    SharedCommSettings settings;
    settings.Store(request.line.settings);
    PortMap ports;
    ports.Set(0, request.line.device);
    // Declared before the engine so that the bus outlives it.
    std::unique_ptr<sim::SimBus> simulated;
    if (request.line.simulate) {
        simulated = sim::StartSimulatedLine(DefaultWorkbookPath(), ui, stderr,
                                            SimulatedLineFor(request.line));
        if (!simulated) return kExitFailed;
        ports.Set(0, simulated->DevicePath());
    }
    std::unique_ptr<CliFrameLog> fileLog;  // outlives the engine, whose thread writes to it
    if (!request.line.logPath.empty()) {
        fileLog = std::make_unique<CliFrameLog>();
        if (const std::string problem = fileLog->Open(request.line.logPath); !problem.empty()) {
            std::fprintf(stderr, "vantaro-cli: %s\n", problem.c_str());
            return kExitFailed;
        }
        outcome.fileLog = fileLog.get();
    }
    SystemClock clock;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    engine.SetFrameLogHook(KeepFailureSentence, &outcome);
    if (engine.Connect(1) != 0 || !engine.Start()) return kExitFailed;

    const Transaction& t = request.transaction;
    outcome.values.assign(count, -1);
    outcome.results.assign(count, result::kInternal);
    outcome.sentences.assign(count, "");
    outcome.pending = count;
    outcome.first = t.startRegister;
    // A read is queued as one range, so that the communication thread never starts on a part
    // of it and splits the requests.
    const Completion done = Bind<&Outcome::OnReply>(outcome);
    const int added =
        t.function == 3
            ? engine.AddTaskRange(kCliTaskClass, t.node, 3, t.startRegister, count, done, 0)
            : engine.AddTask(kCliTaskClass, t.node, t.function, t.startRegister, done, t.value);
    if (added != 0) {
        std::fprintf(stderr, "vantaro-cli: the engine refused the request\n");
        return kExitFailed;
    }
    std::unique_lock lock(outcome.mutex);
    outcome.done.wait(lock, [&] { return outcome.pending == 0; });
    // Each failed exchange once, with its own code and sentence.
    bool failed = false;
    int32_t shownCode = result::kOk;
    std::string shownSentence;
    for (int i = 0; i < count; ++i) {
        const int32_t code = outcome.results[i];
        if (code == result::kOk) continue;
        if (!failed || code != shownCode || outcome.sentences[i] != shownSentence) {
            std::fprintf(stderr, "0x%02X %s: %s\n", static_cast<unsigned>(code), ResultText(code),
                         outcome.sentences[i].c_str());
        }
        failed = true;
        shownCode = code;
        shownSentence = outcome.sentences[i];
    }
    if (failed) return kExitFailed;
    return kExitOk;
}

}  // namespace

int RunRead(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("read");
    CliArgs args;
    if (!args.Parse(words, LineOptionNames({"node", "register", "count"}), LineFlagNames())) {
        return UsageError(command, args.Error());
    }
    LineRequest request;
    if (auto status = ParseLine(command, args, request)) return *status;
    const auto count = ParseNumber(args.Get("count").value_or("1"), 1, kMaxRegistersPerCliRead);
    if (!count) return UsageError(command, "--count must be 1 to 99");
    if (request.transaction.node == 0)
        return UsageError(command, "a read needs a node of 1 to 247");
    request.transaction.function = 3;
    request.transaction.registerCount = static_cast<uint8_t>(*count);
    Outcome outcome;
    const int status = RunOnLine(request, static_cast<int>(*count), outcome);
    if (status != kExitOk) return status;
    for (int i = 0; i < *count; ++i) {
        std::printf("0x%04X %d\n", (request.transaction.startRegister + i) & 0xFFFF,
                    outcome.values[i]);
    }
    return kExitOk;
}

int RunWrite(const std::vector<std::string>& words) {
    const CliCommand& command = FindCommand("write");
    CliArgs args;
    if (!args.Parse(words, LineOptionNames({"node", "register", "value"}), LineFlagNames())) {
        return UsageError(command, args.Error());
    }
    LineRequest request;
    if (auto status = ParseLine(command, args, request)) return *status;
    auto valueText = args.Get("value");
    if (!valueText) return UsageError(command, "--value is required");
    const auto value = ParseNumber(*valueText, 0, 0xFFFF);
    if (!value) return UsageError(command, "--value must be 0 to 0xFFFF");
    request.transaction.function = 6;
    request.transaction.value = static_cast<uint16_t>(*value);
    Outcome outcome;
    const int status = RunOnLine(request, 1, outcome);
    if (status != kExitOk) return status;
    if (request.transaction.node == 0) {
        std::printf("broadcast sent\n");
    } else {
        std::printf("0x%04X %d\n", request.transaction.startRegister, outcome.values[0]);
    }
    return kExitOk;
}

}  // namespace vantaro
