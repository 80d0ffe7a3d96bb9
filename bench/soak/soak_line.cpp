#include "soak_line.h"

#include <chrono>
#include <tuple>

#include "sim/sim_from_config.h"

namespace vantaro::soak {

namespace {

constexpr auto kFaultPeriod = std::chrono::seconds(2);
// The line storms for 12 s of every 30 s and is calm in between, so that long operations can
// also end well.
constexpr int kRoundPeriods = 15;
constexpr int kStormPeriods = 6;
constexpr int kDisappearEveryPeriods = 22;  // 44 s
constexpr int kDisappearPeriods = 4;        // 8 s

// Healthy three times in ten; otherwise one of the faults a line shows.
std::pair<const char*, sim::SimFaults> FaultChoice(int choice) {
    sim::SimFaults faults;
    switch (choice) {
        case 3:
            faults.silent = true;
            return {"silent", faults};
        case 4:
            faults.replyDelayMs = 450;
            return {"late, inside the first-byte limit", faults};
        case 5:
            faults.replyDelayMs = 700;
            return {"late, after the first-byte limit", faults};
        case 6:
            faults.badChecksumEvery = 3;
            return {"bad checksum, every third reply", faults};
        case 7:
            faults.wrongAddress = true;
            return {"wrong address", faults};
        case 8:
            faults.garbageBytes = 4;
            return {"garbage before the reply", faults};
        case 9:
            faults.replyDelayMs = 490;
            faults.badChecksumEvery = 13;
            return {"late at the limit, some bad checksums", faults};
        default:
            return {"healthy", faults};
    }
}

}  // namespace

uint32_t SoakDriveType(uint8_t address) {
    switch (address) {
        case kPageDrive:
            return 0;  // KRX
        case kRunDrive:
            return 5;  // KRM
        default:
            return 7;  // KRS
    }
}

sim::SimLineOptions SoakLineOptions() {
    sim::SimLineOptions line;
    line.pace = true;
    return line;
}

std::unique_ptr<sim::SimBus> StartSoakLine(const ConfigTables& tables, std::string& error) {
    auto bus = sim::SimBus::Start(
        SoakLineOptions(),
        sim::LiveTablesFromConfig(tables.monitor, tables.analog, tables.terminal), error);
    if (!bus) return nullptr;
    for (uint8_t address : kSoakDrives) {
        sim::SimDriveSetup setup;
        setup.address = address;
        setup.driveType = SoakDriveType(address);
        if (address == kPageDrive) setup.password = kPassword;
        setup.parameters = sim::ParametersFromTable(tables.functionCodes[setup.driveType]);
        if (bus->AddDrive(setup) != 0) {
            error = "the simulated drive " + std::to_string(address) + " does not start";
            return nullptr;
        }
    }
    return bus;
}

FaultSchedule::FaultSchedule(sim::SimBus& bus, unsigned seed) : bus_(bus), random_(seed) {}

FaultSchedule::~FaultSchedule() {
    Stop();
}

void FaultSchedule::Start() {
    thread_ = std::thread([this] { Run(); });
}

void FaultSchedule::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
    for (uint8_t address : kSoakDrives)
        bus_.SetFaults(address, {});
}

void FaultSchedule::Set(uint8_t address, const std::string& kind, const sim::SimFaults& faults) {
    bus_.SetFaults(address, faults);
    std::lock_guard lock(mutex_);
    ++counts_[kind];
}

void FaultSchedule::Run() {
    for (int period = 1;; ++period) {
        // The simulator serves its drives one after the other: two drives answering late
        // would hold each other's answers back, request after request, later than any quiet
        // the tool keeps, where on a real line each answers on its own. One at a time is late.
        bool lateTaken = false;
        for (uint8_t address : kSoakDrives) {
            const int gone = period % kDisappearEveryPeriods;
            if (address == kRunDrive && gone >= kDisappearEveryPeriods - kDisappearPeriods) {
                sim::SimFaults silent;
                silent.silent = true;
                // The first period of the silence counts it once.
                if (gone == kDisappearEveryPeriods - kDisappearPeriods) {
                    Set(address, "disappeared for 8 s", silent);
                } else {
                    bus_.SetFaults(address, silent);
                }
                continue;
            }
            const bool storm = period % kRoundPeriods >= kRoundPeriods - kStormPeriods;
            auto [kind, faults] =
                FaultChoice(storm ? std::uniform_int_distribution<>(0, 9)(random_) : 0);
            if (faults.replyDelayMs != 0 && lateTaken) std::tie(kind, faults) = FaultChoice(0);
            lateTaken = lateTaken || faults.replyDelayMs != 0;
            Set(address, kind, faults);
        }
        std::unique_lock lock(mutex_);
        if (stopped_.wait_for(lock, kFaultPeriod, [this] { return stop_; })) return;
    }
}

std::map<std::string, long> FaultSchedule::Counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

}  // namespace vantaro::soak
