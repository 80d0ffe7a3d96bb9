#pragma once

#include <memory>
#include <string>

#include "base/progress_dlg.h"
#include "base/progress_owner.h"
#include "comm/clock.h"
#include "comm/comm_engine.h"
#include "comm/comm_settings.h"
#include "comm/port_map.h"
#include "comm/serial_port.h"
#include "config/config_workbook.h"
#include "files/file_import.h"
#include "files/param_upload.h"
#include "log/frame_log.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "operate/monitor_recording.h"
#include "operate/run_control.h"
#include "operate/run_param_monitor.h"
#include "params/param_page.h"
#include "params/param_value_table.h"
#include "scope/analog_scope.h"
#include "scope/terminal_scope.h"

namespace vantaro {

class Ui;

// Everything the tool is made of, created and wired in one place and stopped in reverse
// order. The window creates it with its Ui after the workbook has loaded; tests build the same
// wiring on their own line and drive the engine without its threads.
class AppContext {
  public:
    // Loads the eleven sheets; nullptr (after the loader's message) when one fails.
    static std::unique_ptr<ConfigTables> LoadWorkbook(const std::string& path, Ui& ui);

    // Wires everything on the given serial port and clock: off-line, with the start
    // settings, the engine's threads not yet started.
    AppContext(std::unique_ptr<ConfigTables> tables, const PortMap& ports, Ui& ui,
               std::unique_ptr<SerialPort> port, Clock& clock);
    // Stops the engine's threads, then closes the line.
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Starts the engine's threads; false after the message when one cannot start.
    bool Start();

    const ConfigTables& Tables() const { return *tables_; }
    SharedCommSettings& Settings() { return settings_; }
    // The devices of the port names; the engine reads them each time it opens the line.
    PortMap& Ports() { return ports_; }
    CCommEngine& Engine() { return *engine_; }
    NodeTable& Nodes() { return nodes_; }
    NodeSelection& Selection() { return selection_; }
    CProgressDlg& Progress() { return progress_; }
    ProgressOwner& MainProgressOwner() { return owner_; }
    NodeCommands& Commands() { return commands_; }
    FrameLog& Log() { return log_; }
    ParamValueTable& PageTable() { return pageTable_; }
    ParamPage& Page() { return page_; }
    // Upload and download fill it from the drive.
    ParamValueTable& TransferTable() { return transferTable_; }
    ParamUpload& Upload() { return upload_; }
    // The values of the file the download dialog has open.
    ParamValueTable& FileTable() { return fileTable_; }
    FileImport& Import() { return import_; }
    RunParamMonitor& Monitor() { return monitor_; }
    MonitorRecording& Recording() { return recording_; }
    RunControl& Control() { return control_; }
    AnalogScope& Analog() { return analog_; }
    TerminalScope& Terminal() { return terminal_; }

  private:
    std::unique_ptr<ConfigTables> tables_;
    PortMap ports_;
    SharedCommSettings settings_;
    NodeTable nodes_;
    NodeSelection selection_;
    CProgressDlg progress_;
    ProgressOwner owner_;
    FrameLog log_;  // outlives the engine, whose thread writes to it
    std::unique_ptr<CCommEngine> engine_;
    NodeCommands commands_;
    ParamValueTable pageTable_;
    ParamPage page_;
    ParamValueTable transferTable_;
    ParamUpload upload_;
    ParamValueTable fileTable_;
    FileImport import_;
    RunParamMonitor monitor_;
    MonitorRecording recording_;
    RunControl control_;
    AnalogScope analog_;
    TerminalScope terminal_;
};

}  // namespace vantaro
