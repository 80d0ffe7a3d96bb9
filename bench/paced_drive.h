#pragma once

#include <memory>

#include "comm/clock.h"
#include "comm/port_map.h"
#include "shell/app_context.h"
#include "sim/sim_bus.h"

namespace vantaro {

class Ui;

// The tool's own wiring on the simulated bus of the sample workbook, paced at 19200 baud, with
// one KRX drive at node 1 and the line on-line: what the file benchmarks measure against.
class PacedDrive {
  public:
    static constexpr uint8_t kNode = 1;
    static constexpr uint32_t kType = 0;

    // nullptr when the bus, the workbook or the line cannot start.
    static std::unique_ptr<PacedDrive> Start(Ui& ui);

    AppContext& App() { return *app_; }
    sim::SimBus& Bus() { return *bus_; }

  private:
    PacedDrive() = default;

    std::unique_ptr<sim::SimBus> bus_;
    PortMap ports_;
    SystemClock clock_;
    std::unique_ptr<AppContext> app_;
};

}  // namespace vantaro
