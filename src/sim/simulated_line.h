#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/drive_option.h"
#include "sim/sim_bus.h"

namespace vantaro {
class Ui;
}  // namespace vantaro

namespace vantaro::sim {

// The drives of the simulated line behind --simulate: several types, and the last one
// locked with the given password.
std::vector<DriveOption> DefaultSimulatedDrives(uint16_t password);

// A password chosen afresh at every start, so that none is built into the program.
uint16_t RandomPassword();

// Starts the default drives on a new pseudo-terminal (by default with the tool's start
// settings: RTU, 19200 baud, even parity) and prints the device path and each drive, the
// locked one with its password, to out. nullptr on failure, after a message through ui.
std::unique_ptr<SimBus> StartSimulatedLine(const std::string& workbookPath, Ui& ui, std::FILE* out,
                                           const SimLineOptions& line = {});

// "  drive 5: KRM-中频, locked with password 812" lines, one per drive.
void PrintDrives(const std::vector<DriveOption>& drives, std::FILE* out);

}  // namespace vantaro::sim
