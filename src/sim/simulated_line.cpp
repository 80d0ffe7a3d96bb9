/*
 * Supplies the default drives of a simulated line and starts it. A fresh random password locks the
 * last drive, StartWorkbookBus builds the bus from the workbook, and the device path and drives
 * are then printed so that a user can connect.
 */
#include "sim/simulated_line.h"

#include <random>

#include "sim/workbook_bus.h"

namespace vantaro::sim {

// Each entry gives the drive address, its type index and an optional password; only address 5
// carries one.
std::vector<DriveOption> DefaultSimulatedDrives(uint16_t password) {
    // KRX, KRM, KRS, KRX-150, and a locked KRM-中频.
    return {{1, 0, std::nullopt},
            {2, 5, std::nullopt},
            {3, 7, std::nullopt},
            {4, 3, std::nullopt},
            {5, 6, password}};
}

uint16_t RandomPassword() {
    std::random_device source;
    // The range starts at 1, so the password is never 0.
    std::uniform_int_distribution<int> pick(1, 65535);
    return static_cast<uint16_t>(pick(source));
}

void PrintDrives(const std::vector<DriveOption>& drives, std::FILE* out) {
    for (const DriveOption& drive : drives) {
        std::fprintf(out, "  drive %d: %s\n", drive.address, DescribeDrive(drive).c_str());
    }
}

std::unique_ptr<SimBus> StartSimulatedLine(const std::string& workbookPath, Ui& ui, std::FILE* out,
                                           const SimLineOptions& line) {
    const std::vector<DriveOption> drives = DefaultSimulatedDrives(RandomPassword());
    auto bus = StartWorkbookBus(workbookPath, line, drives, ui);
    // On failure StartWorkbookBus has already given the reason through ui, so nothing more is
    // printed here.
    if (!bus) return nullptr;
    std::fprintf(out, "simulated drive bus on %s (%s)\n", bus->DevicePath().c_str(),
                 DescribeLine(line).c_str());
    PrintDrives(drives, out);
    // Flushed so that the path reaches out at once, even when out is a pipe or a file.
    std::fflush(out);
    return bus;
}

}  // namespace vantaro::sim
