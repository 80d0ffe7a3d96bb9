#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "config/config_workbook.h"
#include "sim/sim_bus.h"

namespace vantaro::soak {

// The drives of the soak's line: the page's drive, locked with a password; the drive that is
// run and that disappears now and then; and the drive that is dropped and found again.
inline constexpr uint8_t kPageDrive = 1;
inline constexpr uint8_t kRunDrive = 2;
inline constexpr uint8_t kDroppedDrive = 3;
inline constexpr uint8_t kSoakDrives[] = {kPageDrive, kRunDrive, kDroppedDrive};
inline constexpr uint16_t kPassword = 812;

// The drive type of each drive.
uint32_t SoakDriveType(uint8_t address);

// The tool's start settings, paced as a real line.
sim::SimLineOptions SoakLineOptions();

// The drives on a new pseudo-terminal of that line; nullptr with the reason in error.
std::unique_ptr<sim::SimBus> StartSoakLine(const ConfigTables& tables, std::string& error);

// Storms of 12 s every 30 s, in which each drive's faults change every two seconds at random;
// and every 44 s the run drive goes silent for 8 s, long enough for the tool to drop it.
class FaultSchedule {
  public:
    FaultSchedule(sim::SimBus& bus, unsigned seed);
    ~FaultSchedule();
    FaultSchedule(const FaultSchedule&) = delete;
    FaultSchedule& operator=(const FaultSchedule&) = delete;

    void Start();
    // Ends the faults: every drive healthy again. The bus must still be there.
    void Stop();
    // How often each fault was set on a drive.
    std::map<std::string, long> Counts() const;

  private:
    void Run();
    void Set(uint8_t address, const std::string& kind, const sim::SimFaults& faults);

    sim::SimBus& bus_;
    std::mt19937 random_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::map<std::string, long> counts_;
    std::thread thread_;
};

}  // namespace vantaro::soak
