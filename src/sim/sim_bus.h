#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comm/clock.h"
#include "sim/live_quantities.h"
#include "sim/request_framer.h"
#include "sim/sim_drive.h"
#include "sim/sim_faults.h"
#include "sim/sim_line.h"
#include "sim/sim_line_options.h"
#include "sim/sim_request.h"

namespace vantaro::sim {

inline constexpr int kMaxSimulatedDrives = 247;

// Up to 247 simulated drives on one line. One thread serves the line; every other call may
// come from any thread.
class SimBus {
  public:
    // Opens the line and returns once its thread is serving it; nullptr, with the reason in
    // error, when the line cannot be opened. The drives' live values move with modelClock
    // (the system clock when none is given); the clock must outlive the bus.
    static std::unique_ptr<SimBus> Start(const SimLineOptions& options, SimLiveTables live,
                                         std::string& error, Clock* modelClock = nullptr);
    ~SimBus();
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // Changes when the line is plugged in again.
    std::string DevicePath() const;

    // -1 when the address is not 1..247 or already served, or the type is unknown.
    int AddDrive(const SimDriveSetup& setup);
    // -1 for an address without a drive.
    int SetFaults(uint8_t address, const SimFaults& faults);

    // A register as the drive holds it, locked or not; none for an unknown register.
    std::optional<uint16_t> ReadRegister(uint8_t address, uint16_t reg);
    // Sets the run status, the setpoint or a parameter; -1 when refused.
    int SetRegister(uint8_t address, uint16_t reg, uint16_t value);
    // The value a parameter would keep over a power cycle.
    std::optional<uint16_t> StoredValue(uint8_t address, uint16_t reg);
    std::optional<bool> IsLocked(uint8_t address);

    // The well-formed requests received so far, oldest first (the latest 10000).
    std::vector<SimRequest> Requests() const;
    // Waits until count requests in all have been received since the start, so that a test
    // knows a request nobody answers (a broadcast) has arrived; false after timeoutMs.
    bool WaitForRequests(uint64_t count, int timeoutMs);
    // Writes each request and reply to out (nullptr: quiet).
    void SetTrace(std::FILE* out);
    // Closes the line as an unplugged adapter would; returns once it is closed.
    void Unplug();
    // Opens the line again after Unplug, as a new device (a new pseudo-terminal), with the
    // drives as they were; -1 with the reason in error when it cannot be opened.
    int Replug(std::string& error);

  private:
    struct Node {
        std::unique_ptr<SimDrive> drive;
        SimFaults faults;
        int requests = 0;
        int replies = 0;
    };
    // What to put on the line for one request.
    struct Answer {
        std::vector<uint8_t> frame;  // as traced: address to last data byte
        std::vector<uint8_t> bytes;  // as sent
        int delayMs = 0;
        bool unplug = false;
    };

    SimBus(const SimLineOptions& options, SimLiveTables live, Clock* modelClock);
    void Run();
    void Serve(const std::vector<uint8_t>& frame);
    std::optional<Answer> Plan(const std::vector<uint8_t>& frame);
    // Waits up to ms for the wake event without taking it; true when woken.
    bool WaitWake(int ms);
    void Wake();
    void DrainWake();
    void CloseLine();
    void ReopenLine();
    void Trace(const char* direction, const std::vector<uint8_t>& bytes);

    const SimLineOptions options_;
    const SimLiveTables live_;
    SystemClock systemClock_;
    Clock& clock_;
    SimLine line_;
    std::string devicePath_;
    std::unique_ptr<RequestFramer> framer_;
    int wakeFd_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint8_t, Node> nodes_;
    std::deque<SimRequest> requests_;
    uint64_t requestCount_ = 0;
    std::FILE* trace_ = nullptr;
    bool serving_ = false;
    bool unplugWanted_ = false;
    bool replugWanted_ = false;
    std::string replugError_;
    bool lineClosed_ = false;

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vantaro::sim
