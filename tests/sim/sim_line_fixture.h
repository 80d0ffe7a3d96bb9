#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "comm/frame_link.h"
#include "comm/no_reply_counts.h"
#include "comm/posix_serial_port.h"
#include "sim/sim_bus.h"

namespace vantaro::sim {

// Model time that moves only when a test says so; safe to read from the bus thread.
class SteppedClock : public Clock {
  public:
    TimePoint Now() override { return TimePoint{} + std::chrono::milliseconds(ms_.load()); }
    void SleepMs(int ms) override { Advance(ms); }
    void Advance(int ms) { ms_.fetch_add(ms); }

  private:
    std::atomic<long long> ms_{1000000};
};

// The parameters of the test drives: register, default, limits, modify level.
SimParameterSet TestParameters();
inline constexpr uint16_t kPlainParam = 0x0000;        // 0..3, default 1, writable any time
inline constexpr uint16_t kSignedParam = 0x0001;       // -100..100, default -5
inline constexpr uint16_t kStoppedOnlyParam = 0x0002;  // level 1, 0..1000, default 500
inline constexpr uint16_t kReadOnlyParam = 0x0003;     // level 2, default 7

// A simulated bus on a pseudo-terminal and the tool's engine on its other side, connected
// as COM1. Drives are added by the test before the first exchange.
class SimLineTest : public ::testing::Test {
  protected:
    void StartBus(const SimLineOptions& options = {}, SimLiveTables live = {});
    void AddDrive(uint8_t address, uint32_t driveType, std::optional<uint16_t> password = {});
    // Opens the line as the tool does and puts the tool's link of the bus's framing on it.
    void Connect();

    // One read of count registers, or one single-register write; the result code.
    int32_t Read(uint8_t node, uint16_t reg, uint8_t count = 1);
    int32_t Write(uint8_t node, uint16_t reg, uint16_t value);
    uint16_t Reply(int index = 0) const { return link->Register(index); }
    uint16_t Echo() const { return link->Echo(); }
    // Reads one register through the tool and expects success.
    uint16_t ReadValue(uint8_t node, uint16_t reg);

    SteppedClock modelClock;
    SimLineOptions lineOptions;
    std::unique_ptr<SimBus> bus;
    SystemClock clock;
    PosixSerialPort port;
    NoReplyCounts noReply;
    std::unique_ptr<FrameLink> link;
};

}  // namespace vantaro::sim
