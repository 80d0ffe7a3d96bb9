#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "comm/clock.h"
#include "config/config_workbook.h"
#include "scripted_ui.h"
#include "shell/app_context.h"
#include "sim/sim_bus.h"

namespace vantaro {

// The tool's whole wiring, built as the program builds it, on a simulated line behind COM1;
// COM2 to COM4 name devices that do not exist. The engine's threads are not started: the test
// runs the engine one pass at a time and the work posted to its Ui, so that everything happens
// in a fixed order.
class SimulatedApp {
  public:
    // tables: the drive types' parameters and the channel tables; the sample workbook's when
    // null. Check Ready() before use: a bus or workbook that cannot start fails the test.
    explicit SimulatedApp(Ui& ui, std::unique_ptr<ConfigTables> tables = nullptr);
    ~SimulatedApp();

    bool Ready() const { return app_ != nullptr; }
    AppContext& App() { return *app_; }
    sim::SimBus& Bus() { return *bus_; }

    // A drive at the address with the parameters its type has in the tables.
    void AddDrive(uint8_t address, uint32_t driveType, std::optional<uint16_t> password = {});
    // One pass of the communication thread; false when it had nothing to do.
    bool RunOnePass();

  private:
    std::unique_ptr<sim::SimBus> bus_;
    PortMap ports_;
    SystemClock clock_;
    std::unique_ptr<AppContext> app_;
};

// SimulatedApp with the scripted Ui, as a test fixture.
class AppOnSimulatedLine : public ::testing::Test {
  protected:
    void SetUp() override;
    // The tables the wiring is built on; the sample workbook's by default.
    virtual std::unique_ptr<ConfigTables> Tables() { return nullptr; }
    // Runs posted work and passes until nothing is left to do.
    void Pump();

    ScriptedUi ui;
    std::unique_ptr<SimulatedApp> line;
    // Parts of the wiring, for short test code.
    AppContext* app = nullptr;
    CCommEngine* engine = nullptr;
    sim::SimBus* bus = nullptr;
};

}  // namespace vantaro
