#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/drive_option.h"
#include "sim/sim_bus.h"

namespace vantaro {
class Ui;
}  // namespace vantaro

namespace vantaro::sim {

// Loads the workbook and starts a bus whose drives carry the parameters of their types,
// at their defaults, and the workbook's live quantities. nullptr on failure, after a
// message through ui.
std::unique_ptr<SimBus> StartWorkbookBus(const std::string& workbookPath,
                                         const SimLineOptions& options,
                                         const std::vector<DriveOption>& drives, Ui& ui);

}  // namespace vantaro::sim
