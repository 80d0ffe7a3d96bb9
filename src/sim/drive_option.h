#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantaro::sim {

// One drive as named on a command line: "ADDR:TYPE" or "ADDR:TYPE:password=P".
struct DriveOption {
    uint8_t address = 0;
    uint32_t driveType = 0;
    std::optional<uint16_t> password;
};

// False, with the reason in error, for a malformed text, an address outside 1..247, an
// unknown type name or a password outside 0..65535.
bool ParseDriveOption(const std::string& text, DriveOption& drive, std::string& error);

// "KRX-150" for a KRX-150 drive, "KRS, locked with password 812" for a locked KRS.
std::string DescribeDrive(const DriveOption& drive);

}  // namespace vantaro::sim
