#include "cli/cli_app.h"

#include <cstdio>

#include "comm/posix_serial_port.h"
#include "sim/simulated_line.h"

namespace vantaro {

namespace {
constexpr int kSettleLimitMs = 3600 * 1000;
}

std::unique_ptr<CliApp> CliApp::Start(const LineOptions& line, const std::string& workbook,
                                      CliUi& ui) {
    std::unique_ptr<ConfigTables> tables = AppContext::LoadWorkbook(workbook, ui);
    if (!tables) return nullptr;
    std::unique_ptr<CliApp> cli(new CliApp);
    cli->ports_.Set(0, line.device);
    if (line.simulate) {
        cli->bus_ = sim::StartSimulatedLine(workbook, ui, stderr, SimulatedLineFor(line));
        if (!cli->bus_) return nullptr;
        cli->ports_.Set(0, cli->bus_->DevicePath());
    }
    cli->app_ = std::make_unique<AppContext>(std::move(tables), cli->ports_, ui,
                                             std::make_unique<PosixSerialPort>(), cli->clock_);
    cli->app_->Settings().Store(line.settings);
    if (!line.logPath.empty()) {
        cli->fileLog_ = std::make_unique<CliFrameLog>();
        if (const std::string problem = cli->fileLog_->Open(line.logPath); !problem.empty()) {
            std::fprintf(stderr, "vantaro-cli: %s\n", problem.c_str());
            return nullptr;
        }
        cli->app_->Engine().SetFrameLogHook(CliFrameLog::Write, cli->fileLog_.get());
    }
    if (!cli->app_->Start()) return nullptr;
    return cli;
}

// The wiring goes before the bus, whose line it holds open.
CliApp::~CliApp() {
    app_.reset();
}

// An operation has ended when its flag is free and its progress window closed: the window
// closes with the operation's last post, which may start the next one.
bool CliApp::Settle(CliUi& ui) {
    return ui.RunUntil(
        [this] { return !app_->Progress().OperationInProgress() && !app_->Progress().IsOpen(); },
        kSettleLimitMs);
}

}  // namespace vantaro
