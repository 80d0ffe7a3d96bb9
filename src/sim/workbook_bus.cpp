/*
 * Builds a running simulated bus from the configuration workbook. It loads the tables, opens the
 * line with live quantities taken from the monitor, analog and terminal sheets, and then adds each
 * drive with the default parameters of its type. Every failure is reported through ui and yields
 * nullptr.
 */
#include "sim/workbook_bus.h"

#include "base/ui.h"
#include "config/config_workbook.h"
#include "sim/sim_from_config.h"

namespace vantaro::sim {

std::unique_ptr<SimBus> StartWorkbookBus(const std::string& workbookPath,
                                         const SimLineOptions& options,
                                         const std::vector<DriveOption>& drives, Ui& ui) {
    auto tables = std::make_unique<ConfigTables>();
    if (LoadConfigWorkbook(workbookPath, *tables, ui) != 0) return nullptr;
    std::string error;
    auto bus = SimBus::Start(
        options, LiveTablesFromConfig(tables->monitor, tables->analog, tables->terminal), error);
    if (!bus) {
        ui.message("cannot open the simulated line: " + error);
        return nullptr;
    }
    // Drives are added in the given order; a repeated address makes AddDrive fail, which ends the
    // whole start and discards the bus started so far.
    for (const DriveOption& drive : drives) {
        SimDriveSetup setup;
        setup.address = drive.address;
        setup.driveType = drive.driveType;
        setup.password = drive.password;
        // The drive type indexes the workbook's function-code tables directly.
        setup.parameters = ParametersFromTable(tables->functionCodes[drive.driveType]);
        if (bus->AddDrive(setup) != 0) {
            ui.message("drive address " + std::to_string(drive.address) + " is given twice");
            return nullptr;
        }
    }
    return bus;
}

}  // namespace vantaro::sim
