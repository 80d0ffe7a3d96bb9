/*
 * Builds the tool's whole wiring on a simulated bus and lets a test run it one step at a time. The
 * tables come from the caller or from a copy of the sample workbook, which is loaded once. The bus
 * is started on those tables' monitor, analog and terminal data. The fixture's SetUp builds one
 * SimulatedApp per test and keeps pointers into it. Pump then alternates the Ui's posted work with
 * engine passes until a pass does nothing.
 */
#include "app_on_simulated_line.h"

#include <string>

#include "comm/posix_serial_port.h"
#include "config/workbook_path.h"
#include "sim/sim_from_config.h"

namespace vantaro {

namespace {

// The sample workbook is read once per test program; each wiring gets a copy of its tables.
std::unique_ptr<ConfigTables> SampleTables(Ui& ui) {
    // A function-local static loads once; after a failed load every later call also gets null.
    static const std::unique_ptr<ConfigTables> loaded =
        AppContext::LoadWorkbook(DefaultWorkbookPath(), ui);
    if (!loaded) return nullptr;
    // The wiring takes ownership of what it is given, so each call hands out a fresh copy and
    // never the static itself.
    return std::make_unique<ConfigTables>(*loaded);
}

}  // namespace

SimulatedApp::SimulatedApp(Ui& ui, std::unique_ptr<ConfigTables> tables) {
    if (!tables) {
        tables = SampleTables(ui);
        if (!tables) {
            ADD_FAILURE() << "the sample workbook does not load";
            // Leaving app_ null makes Ready() false.
            return;
        }
    }
    std::string error;
    bus_ = sim::SimBus::Start(
        {}, sim::LiveTablesFromConfig(tables->monitor, tables->analog, tables->terminal), error);
    if (!bus_) {
        ADD_FAILURE() << "the simulated line does not start: " << error;
        return;
    }
    // Index 0 is COM1, the only port that reaches the bus.
    ports_.Set(0, bus_->DevicePath());
    for (int port = 1; port < kPortCount; ++port)
        ports_.Set(port, "/dev/vantaro-no-such-port-" + std::to_string(port + 1));
    app_ = std::make_unique<AppContext>(std::move(tables), ports_, ui,
                                        std::make_unique<PosixSerialPort>(), clock_);
}

// The wiring goes before the bus, whose line it holds open.
SimulatedApp::~SimulatedApp() {
    app_.reset();
}

void SimulatedApp::AddDrive(uint8_t address, uint32_t driveType, std::optional<uint16_t> password) {
    sim::SimDriveSetup setup;
    setup.address = address;
    setup.driveType = driveType;
    setup.password = password;
    // functionCodes is indexed by driveType, so the type must be a valid index into the loaded
    // tables.
    setup.parameters = sim::ParametersFromTable(app_->Tables().functionCodes[driveType]);
    ASSERT_EQ(bus_->AddDrive(setup), 0);
}

bool SimulatedApp::RunOnePass() {
    return app_->Engine().RunOnePass();
}

void AppOnSimulatedLine::SetUp() {
    line = std::make_unique<SimulatedApp>(ui, Tables());
    ASSERT_TRUE(line->Ready());
    app = &line->App();
    engine = &app->Engine();
    bus = &line->Bus();
}

// The first RunPosted runs work queued before this call. The last one runs what the final, idle
// pass posted.
void AppOnSimulatedLine::Pump() {
    ui.RunPosted();
    while (line->RunOnePass())
        ui.RunPosted();
    ui.RunPosted();
}

}  // namespace vantaro
