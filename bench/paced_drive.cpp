/*
 * Builds a PacedDrive step by step. Start runs a paced simulated bus from the default workbook
 * with one drive, loads that workbook's tables, points port 0 at the bus's device and builds the
 * AppContext on it. It then connects the engine and marks the node on standby. If any step fails,
 * Start returns nullptr and the partial object is destroyed with its bus.
 */
#include "paced_drive.h"

#include "comm/posix_serial_port.h"
#include "config/workbook_path.h"
#include "nodes/node_table.h"
#include "sim/workbook_bus.h"

namespace vantaro {

std::unique_ptr<PacedDrive> PacedDrive::Start(Ui& ui) {
    // The constructor is private, so Start uses new directly instead of make_unique.
    std::unique_ptr<PacedDrive> drive(new PacedDrive);
    const std::string workbook = DefaultWorkbookPath();
    sim::SimLineOptions line;
    line.pace = true;
    drive->bus_ = sim::StartWorkbookBus(workbook, line, {{kNode, kType, std::nullopt}}, ui);
    if (!drive->bus_) return nullptr;
    auto tables = AppContext::LoadWorkbook(workbook, ui);
    if (!tables) return nullptr;
    drive->ports_.Set(0, drive->bus_->DevicePath());
    drive->app_ = std::make_unique<AppContext>(std::move(tables), drive->ports_, ui,
                                               std::make_unique<PosixSerialPort>(), drive->clock_);
    AppContext& app = *drive->app_;
    // Any nonzero result from Connect counts as failure, so the caller never gets a drive whose
    // line is not on-line.
    if (app.Engine().Connect(1) != 0) return nullptr;
    app.Nodes().SetDriveType(kNode, kType);
    app.Nodes().SetStatus(kNode, kStatusStandby);
    return drive;
}

}  // namespace vantaro
