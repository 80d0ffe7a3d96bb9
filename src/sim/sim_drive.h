#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "comm/clock.h"
#include "sim/drive_motion.h"
#include "sim/live_quantities.h"
#include "sim/sim_parameters.h"

namespace vantaro::sim {

// What a simulated drive is made of.
struct SimDriveSetup {
    uint8_t address = 1;
    uint32_t driveType = 0;  // drive type index 0..7
    // A drive with a password starts locked; one without ignores lock and unlock.
    std::optional<uint16_t> password;
    SimParameterSet parameters;
};

// One drive's registers and the rules it answers by.
class SimDrive {
  public:
    SimDrive(const SimDriveSetup& setup, const SimLiveTables& live, Clock::TimePoint now);

    // Executes a request (function code first, no address, no checksum) and returns the
    // reply the same way: the echo or the values, or the function code with bit 7 and the
    // exception code.
    std::vector<uint8_t> Execute(const std::vector<uint8_t>& pdu, Clock::TimePoint now);

    // Register access for the owner of the bus: no lock and no level checks.
    std::optional<uint16_t> Peek(uint16_t reg, Clock::TimePoint now);
    // Sets the run status, setpoint or a parameter's current and stored value.
    bool Poke(uint16_t reg, uint16_t value, Clock::TimePoint now);
    std::optional<uint16_t> StoredValue(uint16_t reg) const;
    bool Locked() const { return locked_; }
    uint8_t Address() const { return address_; }

  private:
    std::vector<uint8_t> ReadRegisters(uint16_t start, uint16_t count);
    std::vector<uint8_t> WriteRegister(uint16_t reg, uint16_t value);
    struct RegisterRead {
        uint16_t value = 0;
        uint8_t exception = 0;
    };
    RegisterRead ReadOne(uint16_t reg, bool honourLock);
    uint8_t WriteParameter(uint16_t reg, uint16_t value);
    uint8_t RunCommand(uint16_t command);
    bool Running() const;
    DriveState State() const;
    const SimLiveRegister* FindLive(uint16_t reg) const;
    bool IsTerminalWord(uint16_t reg) const;

    uint8_t address_;
    uint16_t typeCode_;
    std::optional<uint16_t> password_;
    bool locked_;
    SimParameterSet parameters_;
    const SimLiveTables& live_;
    DriveMotion motion_;
    uint16_t status_ = 3;
    bool jogging_ = false;
    int16_t setpoint_ = 0;
    uint16_t lastCommand_ = 0;
};

}  // namespace vantaro::sim
