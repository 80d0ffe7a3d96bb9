#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "comm/clock.h"
#include "sim/live_quantities.h"

namespace vantaro::sim {

// What a drive's registers say about it at one moment.
struct DriveState {
    bool running = false;
    bool reverse = false;
    bool jogging = false;
    bool fault = false;
    int16_t setpoint = 0;  // -10000..10000, 10000 being the maximum frequency
    double setHz = 0;      // the frequency the drive runs at once it has ramped
};

// The motor behind a simulated drive: the output frequency ramps toward the set frequency
// while running and back to 0 when stopped; the other quantities follow it with a little
// noise.
class DriveMotion {
  public:
    DriveMotion(uint8_t address, Clock::TimePoint now);

    // Moves the output frequency on to now.
    void Advance(Clock::TimePoint now, const DriveState& state);
    void Coast() { frequencyHz_ = 0; }

    // The raw register value of a quantity, scaled by ratio.
    uint16_t Raw(LiveQuantity quantity, const DriveState& state, int16_t ratio);
    // The word at address built from the terminal bits that live in it.
    uint16_t TerminalWord(uint16_t address, const std::vector<SimTerminalBit>& bits,
                          const DriveState& state) const;

  private:
    double Value(LiveQuantity quantity, const DriveState& state) const;
    bool Level(const SimTerminalBit& bit, const DriveState& state) const;
    long long ElapsedMs() const;

    uint8_t address_;
    Clock::TimePoint epoch_;
    Clock::TimePoint last_;
    double frequencyHz_ = 0;
    std::minstd_rand noise_;
};

inline constexpr double kMaxFrequencyHz = 50.0;
inline constexpr double kJogFrequencyHz = 5.0;
inline constexpr double kRampHzPerSecond = 10.0;

}  // namespace vantaro::sim
