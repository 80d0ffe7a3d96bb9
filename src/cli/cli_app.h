#pragma once

#include <memory>
#include <string>

#include "cli/cli_line.h"
#include "cli/cli_log.h"
#include "cli/cli_ui.h"
#include "comm/clock.h"
#include "comm/port_map.h"
#include "shell/app_context.h"
#include "sim/sim_bus.h"

namespace vantaro {

// The tool's own wiring for a command of vantaro-cli: the workbook's tables, the line (the
// simulated bus with --simulate) and the engine's threads running. The command's thread is
// its window thread.
class CliApp {
  public:
    // nullptr after the message when the workbook or the line cannot start.
    static std::unique_ptr<CliApp> Start(const LineOptions& line, const std::string& workbook,
                                         CliUi& ui);
    ~CliApp();

    AppContext& App() { return *app_; }
    // Runs posted work until no long operation runs any more and its window has closed (an
    // hour at the most).
    bool Settle(CliUi& ui);

  private:
    CliApp() = default;

    // With --log; it outlives the engine, whose thread writes to it.
    std::unique_ptr<CliFrameLog> fileLog_;
    std::unique_ptr<sim::SimBus> bus_;
    PortMap ports_;
    SystemClock clock_;
    std::unique_ptr<AppContext> app_;
};

}  // namespace vantaro
