#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comm/comm_engine.h"
#include "config/monitor_table.h"
#include "engine_on_simulated_line.h"
#include "log/frame_log.h"
#include "log/log_text.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "scripted_ui.h"
#include "shell/progress_dlg.h"
#include "shell/progress_owner.h"
#include "sim/sim_bus.h"

namespace {

// A discovery over a real line to the simulator with every module logging everything and
// the log file open. The test thread is both the communication and the window thread.
class LogOfDiscovery : public EngineOnSimulatedLine {
  protected:
    void SetUp() override {
        EngineOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        monitor.SetNodeRows();
        commands = std::make_unique<NodeCommands>(*engine, settings, nodes, monitor, owner,
                                                  progress, selection, ui);
        engine->SetFrameLogHook(FrameLog::WriteLog, &log);
        for (int module = 0; module < kLogModuleCount; ++module)
            log.Settings().SetModule(module, {true, false});
        SimDriveSpec setup;
        setup.address = 2;
        setup.driveType = 5;
        ASSERT_EQ(bus->AddDrive(setup), 0);
    }
    void TearDown() override { std::filesystem::remove(path); }

    NodeTable nodes;
    MonitorTable monitor;
    NodeSelection selection{nodes};
    CProgressDlg progress{ui.progressWindow()};
    ProgressOwner owner{ui, progress};
    FrameLog log{ui};
    std::unique_ptr<NodeCommands> commands;
    std::string path = (std::filesystem::temp_directory_path() /
                        ("vantaro_discovery_" + std::to_string(::getpid()) + ".log"))
                           .string();
};

TEST_F(LogOfDiscovery, ListAndFileShowEveryExchange) {
    ui.AnswerSaveFileName(path);
    log.ToggleLogFile();
    ASSERT_TRUE(log.LogFileActive());
    ui.AnswerNodeRange(1, 3);
    commands->OnAddNode();
    Pump();
    log.ToggleLogFile();

    std::vector<std::string> messages;
    std::vector<std::string> lines;
    LogRecord record;
    for (int32_t row = 0; log.Ring().RecordAtRow(row, record); ++row) {
        messages.push_back(record.message);
        char line[kLogFileLineSize];
        lines.emplace_back(line, FormatLogFileLine(record, line));
    }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "SendData, succeed(RTU)",
                            "ReciveData, Wait for first byte return timeout",
                            "SendData, succeed(RTU)",
                            "ReciveData success",
                            "SendData, succeed(RTU)",
                            "ReciveData success",
                            "SendData, succeed(RTU)",
                            "ReciveData, Wait for first byte return timeout",
                        }));
    ASSERT_TRUE(log.Ring().RecordAtRow(2, record));
    char bytes[kLogBytesTextSize];
    FormatLogBytes(record, bytes);
    EXPECT_EQ(std::string(bytes).substr(0, 18), "02 03 30 16 00 01 ");

    std::ifstream file(path);
    std::vector<std::string> fileLines;
    for (std::string line; std::getline(file, line);)
        fileLines.push_back(line + "\n");
    EXPECT_EQ(fileLines, lines);
}

}  // namespace
