/*
 * Builds every component of the tool in one object and wires the engine's hooks and the
 * components' listeners. Each event then reaches the components that react to it. LoadWorkbook
 * must succeed first, because the constructor reads its tables. The constructor leaves the tool
 * off-line. Start launches the engine's threads, and the destructor stops them before closing the
 * line. After that, members are destroyed in reverse of their declaration.
 */
#include "shell/app_context.h"

#include "base/ui.h"

namespace vantaro {

std::unique_ptr<ConfigTables> AppContext::LoadWorkbook(const std::string& path, Ui& ui) {
    auto tables = std::make_unique<ConfigTables>();
    // On any non-zero result from the loader, the partly filled tables are discarded.
    if (LoadConfigWorkbook(path, *tables, ui) != 0) return nullptr;
    return tables;
}

// Members initialise in their declared order, not this list's. tables_ and engine_ come before the
// members that dereference them.
AppContext::AppContext(std::unique_ptr<ConfigTables> tables, const PortMap& ports, Ui& ui,
                       std::unique_ptr<SerialPort> port, Clock& clock)
    : tables_(std::move(tables)),
      ports_(ports),
      selection_(nodes_),
      progress_(ui.progressWindow()),
      owner_(ui, progress_),
      log_(ui),
      engine_(std::make_unique<CCommEngine>(settings_, ports_, ui, std::move(port), clock)),
      commands_(*engine_, settings_, nodes_, tables_->monitor, owner_, progress_, selection_, ui),
      pageTable_(nodes_, tables_->functionCodes),
      page_(*engine_, settings_, nodes_, tables_->functionCodes, pageTable_, owner_, progress_, ui),
      transferTable_(nodes_, tables_->functionCodes),
      upload_(*engine_, nodes_, commands_, pageTable_, transferTable_, owner_, progress_, ui),
      fileTable_(nodes_, tables_->functionCodes),
      import_(*engine_, nodes_, commands_, page_, tables_->functionCodes, fileTable_,
              transferTable_, progress_, ui),
      monitor_(*engine_, nodes_, selection_, tables_->monitor, ui, clock),
      recording_(monitor_, ui),
      control_(*engine_, settings_, nodes_, selection_, commands_, progress_, ui),
      analog_(*engine_, nodes_, tables_->analog, ui, clock),
      terminal_(*engine_, nodes_, tables_->terminal, ui, clock) {
    // The tool starts off-line with the start settings; the port opens when going on-line.
    settings_.Store(CommSettings{});
    // Each hook is a function plus a context pointer. commands_ and log_ live until the destructor
    // has stopped the engine's threads.
    engine_->SetNodeLostHook(NodeCommands::NodeLost, &commands_);
    engine_->SetLineHook(NodeCommands::LineChanged, &commands_);
    engine_->SetFrameLogHook(FrameLog::WriteLog, &log_);
    // The page follows the page node; a change it had to ignore is taken at the next one.
    selection_.Listen([this] {
        // Only a real change of the page node reaches the page; the node list refreshes on every
        // notification.
        if (selection_.PageNode() != page_.PageNode()) page_.OnPageNode(selection_.PageNode());
        control_.RefreshNodeList();
    });
    commands_.OnWentOnline([this] {
        // Going on-line restarts monitoring and reads the setpoint.
        monitor_.RestartMonitoring();
        control_.ReadSetpoint();
    });
    // Values grey as soon as nothing more can be read.
    commands_.OnWentOffline([this] { monitor_.LineClosed(); });
    commands_.OnNodeDropped([this](int node) { monitor_.NodeDropped(node); });
    monitor_.ListenTypeChanged([this](int node, uint32_t driveType) {
        // A type change matters to the page only for the node it shows.
        if (node == selection_.PageNode()) page_.OnPageType(driveType);
    });
    // The panel's lock box follows every change of its node's flag.
    page_.SetLockBoxRefresh([this] { control_.RefreshLockBox(); });
    import_.SetLockDisplayRefresh([this] { control_.RefreshLockBox(); });
    control_.ListenLockChanged([this](int node, bool locked) {
        // Only an unlock of the page node reaches the page.
        if (!locked && node == selection_.PageNode()) page_.OnUnlocked();
    });
}

bool AppContext::Start() {
    return engine_->Start();
}

AppContext::~AppContext() {
    // Threads end before the line closes, so no thread uses the port while it is being closed.
    engine_->Stop();
    engine_->Connect(0);
}

}  // namespace vantaro
