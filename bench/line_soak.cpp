// line_soak: the engine as the CLI runs it, against the simulated drive bus on a
// pseudo-terminal, for a given time. The drives' faults change every two seconds at random:
// silence, replies late on either side of the first-byte limit, bad checksums, garbage before
// the reply, a wrong address. Every value a read reports as good is compared with what the
// drive holds, and every write is read back. Prints the successes, the failures by result
// code and the wrong values; exits 1 when a wrong value was reported as success, or when a
// completion never came.
//
// usage: line_soak [SECONDS] [rtu|ascii|rtu-fast|ascii-fast] [SEED]
// (-fast: with the fast line on, replies ended by their length)
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "base/console_ui.h"
#include "comm/comm_engine.h"
#include "comm/posix_serial_port.h"
#include "comm/result_codes.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

constexpr int kDrives = 5;
constexpr uint16_t kFirstParameter = 0x0100;
constexpr int kParameters = 32;
constexpr int32_t kMaximum = 30000;
constexpr int kFaultPeriodMs = 2000;
constexpr int kCompletionLimitMs = 30000;

using Steady = std::chrono::steady_clock;

// Messages of a failed configuration go to stderr; nothing else asks the person anything.
class SoakUi : public ConsoleUi {
  public:
    SoakUi() : ConsoleUi(stderr) {}
};

// The replies of one request: a value and a result per register.
class Replies {
  public:
    void Expect(uint16_t first, int count) {
        std::lock_guard lock(mutex_);
        first_ = first;
        values_.assign(count, 0);
        results_.assign(count, result::kInternal);
        pending_ = count;
    }

    void OnReply(const Reply& reply) {
        std::lock_guard lock(mutex_);
        const auto index = static_cast<uint16_t>(reply.reg - first_);
        if (index >= values_.size()) return;
        values_[index] = reply.value;
        results_[index] = reply.result;
        if (--pending_ == 0) done_.notify_all();
    }

    bool Wait() {
        std::unique_lock lock(mutex_);
        return done_.wait_for(lock, std::chrono::milliseconds(kCompletionLimitMs),
                              [this] { return pending_ == 0; });
    }

    int32_t Value(int index) const { return values_[index]; }
    int32_t Result(int index) const { return results_[index]; }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    uint16_t first_ = 0;
    std::vector<int32_t> values_;
    std::vector<int32_t> results_;
    int pending_ = 0;
};

// Healthy three times in ten; otherwise one of the faults a line shows.
sim::SimFaults FaultChoice(int choice) {
    sim::SimFaults faults;
    switch (choice) {
        case 3:
            faults.silent = true;
            break;
        case 4:
            faults.replyDelayMs = 450;  // just inside the first-byte limit
            break;
        case 5:
            faults.replyDelayMs = 700;  // late: the answer comes after the time-out
            break;
        case 6:
            faults.badChecksumEvery = 3;
            break;
        case 7:
            faults.wrongAddress = true;
            break;
        case 8:
            faults.garbageBytes = 4;
            break;
        case 9:
            faults.replyDelayMs = 490;
            faults.badChecksumEvery = 13;
            break;
        default:
            break;
    }
    return faults;
}

struct Counts {
    long successes = 0;
    std::map<int32_t, long> failures;
    long wrong = 0;
    long lost = 0;
};

class Soak {
  public:
    Soak(sim::SimBus& bus, CCommEngine& engine, unsigned seed)
        : bus_(bus), engine_(engine), random_(seed) {}

    void ChangeFaults() {
        for (uint8_t drive = 1; drive <= kDrives; ++drive)
            bus_.SetFaults(drive, FaultChoice(std::uniform_int_distribution<>(0, 9)(random_)));
    }

    // A read of 1 to 16 parameters, or a write and its read-back.
    void OneOperation() {
        const auto drive =
            static_cast<uint8_t>(std::uniform_int_distribution<>(1, kDrives)(random_));
        const int first = std::uniform_int_distribution<>(0, kParameters - 1)(random_);
        if (std::uniform_int_distribution<>(0, 3)(random_) != 0) {
            const int count =
                std::uniform_int_distribution<>(1, std::min(16, kParameters - first))(random_);
            Read(drive, static_cast<uint16_t>(kFirstParameter + first), count);
            return;
        }
        const auto reg = static_cast<uint16_t>(kFirstParameter + first);
        const auto value =
            static_cast<uint16_t>(std::uniform_int_distribution<>(0, kMaximum)(random_));
        if (Write(drive, reg, value)) Read(drive, reg, 1);
    }

    const Counts& Result() const { return counts_; }

  private:
    void Count(int32_t code) {
        if (code == result::kOk) {
            ++counts_.successes;
        } else {
            ++counts_.failures[code];
        }
    }

    void Wrong(const char* what, uint8_t drive, uint16_t reg, int32_t reported, int expected) {
        if (++counts_.wrong <= 10) {
            std::fprintf(stderr, "wrong %s: drive %d register 0x%04X reported %d, holds %d\n", what,
                         drive, reg, reported, expected);
        }
    }

    void Read(uint8_t drive, uint16_t first, int count) {
        replies_.Expect(first, count);
        if (engine_.AddTaskRange(TaskClass::Page, drive, 3, first, count,
                                 Bind<&Replies::OnReply>(replies_), 0) != 0) {
            ++counts_.failures[-1];
            return;
        }
        if (!replies_.Wait()) {
            ++counts_.lost;
            return;
        }
        for (int i = 0; i < count; ++i) {
            const auto reg = static_cast<uint16_t>(first + i);
            Count(replies_.Result(i));
            if (replies_.Result(i) != result::kOk) continue;
            const int holds = bus_.ReadRegister(drive, reg).value_or(-1);
            if (replies_.Value(i) != holds) Wrong("read", drive, reg, replies_.Value(i), holds);
        }
    }

    // True when the drive took the value.
    bool Write(uint8_t drive, uint16_t reg, uint16_t value) {
        replies_.Expect(reg, 1);
        if (engine_.AddTask(TaskClass::Page, drive, 6, reg, Bind<&Replies::OnReply>(replies_),
                            value) != 0) {
            ++counts_.failures[-1];
            return false;
        }
        if (!replies_.Wait()) {
            ++counts_.lost;
            return false;
        }
        Count(replies_.Result(0));
        if (replies_.Result(0) != result::kOk) return false;
        const int holds = bus_.ReadRegister(drive, reg).value_or(-1);
        if (replies_.Value(0) != value || holds != value) {
            Wrong("write", drive, reg, replies_.Value(0), holds);
        }
        return true;
    }

    sim::SimBus& bus_;
    CCommEngine& engine_;
    std::mt19937 random_;
    Replies replies_;
    Counts counts_;
};

sim::SimParameterSet SoakParameters() {
    sim::SimParameterSet parameters;
    for (int i = 0; i < kParameters; ++i) {
        const auto start = static_cast<uint16_t>(i * 100);
        parameters[static_cast<uint16_t>(kFirstParameter + i)] = {start, start,    false,
                                                                  0,     kMaximum, 0};
    }
    return parameters;
}

int Main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const std::string mode = argc > 2 ? argv[2] : "rtu";
    const bool ascii = mode.rfind("ascii", 0) == 0;
    const bool fast = mode.size() > 5 && mode.compare(mode.size() - 5, 5, "-fast") == 0;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;

    sim::SimLineOptions line;
    line.framing = ascii ? sim::SimFraming::Ascii7 : sim::SimFraming::Rtu;
    line.pace = true;
    std::string error;
    auto bus = sim::SimBus::Start(line, {}, error);
    if (!bus) {
        std::fprintf(stderr, "line_soak: %s\n", error.c_str());
        return 2;
    }
    for (uint8_t drive = 1; drive <= kDrives; ++drive) {
        sim::SimDriveSetup setup;
        setup.address = drive;
        setup.parameters = SoakParameters();
        bus->AddDrive(setup);
    }

    SoakUi ui;
    SharedCommSettings settings;
    settings.Store({.ByteMode = ascii ? 1 : 0, .FastReply = fast ? kFastReplyOn : 0});
    PortMap ports;
    ports.Set(0, bus->DevicePath());
    SystemClock clock;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    if (engine.Connect(1) != 0 || !engine.Start()) return 2;

    Soak soak(*bus, engine, seed);
    const auto end = Steady::now() + std::chrono::seconds(seconds);
    auto nextFaults = Steady::now();
    while (Steady::now() < end) {
        if (Steady::now() >= nextFaults) {
            soak.ChangeFaults();
            nextFaults += std::chrono::milliseconds(kFaultPeriodMs);
        }
        soak.OneOperation();
    }
    engine.Stop();

    const Counts& counts = soak.Result();
    std::printf("%s%s, %d s: %ld successes, %ld wrong values reported as success, %ld lost\n",
                ascii ? "ASCII" : "RTU", fast ? " with the fast line" : "", seconds,
                counts.successes, counts.wrong, counts.lost);
    for (const auto& [code, count] : counts.failures) {
        std::printf("  0x%02X %s: %ld\n", static_cast<unsigned>(code),
                    code < 0 ? "refused by the engine" : ResultText(code), count);
    }
    return counts.wrong == 0 && counts.lost == 0 ? 0 : 1;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
