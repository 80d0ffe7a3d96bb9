#pragma once

#include <chrono>
#include <random>
#include <string>

#include "shell/app_context.h"
#include "sim/sim_bus.h"
#include "soak_figures.h"
#include "soak_ui.h"
#include "window_thread.h"

namespace vantaro::soak {

// What runs beside the operations: run commands and setpoint writes to the run drive, the
// analog scope with five channels on the page drive and the terminal scope with sixteen on the
// run drive, sampling every 200 ms, and the monitor reading every quantity of both drives every
// 1/5 s, with the timers of their windows. A drive lost and found again gets all of it back.
// Runs on a thread of its own and acts through the window thread.
class ControlDriver {
  public:
    ControlDriver(AppContext& app, SoakUi& ui, WindowThread& window, sim::SimBus& bus,
                  Figures& figures, const std::string& folder, unsigned seed);
    ControlDriver(const ControlDriver&) = delete;
    ControlDriver& operator=(const ControlDriver&) = delete;

    void Run(std::chrono::steady_clock::time_point end);
    // Both scopes stop sampling.
    void StopScopes();
    // Waits until every run command given has told its end; false (a failure) after the limit.
    bool WaitForCommands(std::chrono::seconds limit);

  private:
    // Window thread.
    void KeepMonitor();
    void KeepAnalog();
    void KeepTerminal();
    void Command();
    void Export();
    void OnSetpointDone(bool ok);

    AppContext& app_;
    SoakUi& ui_;
    WindowThread& window_;
    sim::SimBus& bus_;
    Figures& figures_;
    const std::string folder_;
    std::mt19937 random_;

    // Window thread.
    bool analogOpen_ = false;
    bool terminalOpen_ = false;
    // A setpoint write of the soak is under way: the next end told is its own.
    bool setpointPending_ = false;
};

}  // namespace vantaro::soak
