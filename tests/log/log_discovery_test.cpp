/*
 * Runs a node discovery over addresses 1 to 3 through the app on the simulated line, with only
 * node 2 present and the commands module keeping every exchange. It then checks that the log's
 * list and its file hold the same records in the same order. The expected list shows a time-out
 * for each empty address, two exchanges with the drive found, and the setpoint read that follows.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_on_simulated_line.h"
#include "comm/task_class.h"
#include "log/frame_log.h"
#include "log/log_text.h"
#include "nodes/node_commands.h"

namespace vantaro {

namespace {

// A discovery in the tool's wiring over a real line to the simulator, with the discovery's
// module logging every exchange and the log file open. The test thread is both the
// communication and the window thread.
class LogOfDiscovery : public AppOnSimulatedLine {
  protected:
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        // Commands is set to keep successes as well as failures, so every exchange of the
        // discovery is listed.
        app->Log().Settings().SetModule(IndexOf(TaskClass::Commands), {true, false});
        line->AddDrive(2, 5);
    }
    void TearDown() override { std::filesystem::remove(path); }

    std::string path = (std::filesystem::temp_directory_path() /
                        ("vantaro_discovery_" + std::to_string(::getpid()) + ".log"))
                           .string();
};

TEST_F(LogOfDiscovery, ListAndFileShowEveryExchange) {
    ui.AnswerSaveFileName(path);
    app->Log().ToggleLogFile();
    ASSERT_TRUE(app->Log().LogFileActive());
    // The range 1 to 3 gives three addresses, and only node 2 answers.
    ui.AnswerNodeRange(1, 3);
    app->Commands().OnAddNode();
    Pump();
    app->Log().ToggleLogFile();

    std::vector<std::string> messages;
    std::vector<std::string> lines;
    LogRecord record;
    for (int32_t row = 0; app->Log().Ring().RecordAtRow(row, record); ++row) {
        messages.push_back(record.message);
        char line[kLogFileLineSize];
        // FormatLogFileLine fills the buffer and returns its length, so each expected line is
        // exactly the text the file should hold.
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
                            // The panel's target is now the drive found: it reads its setpoint.
                            "SendData, succeed(RTU)",
                            "ReciveData success",
                        }));
    ASSERT_TRUE(app->Log().Ring().RecordAtRow(2, record));
    char bytes[kLogBytesTextSize];
    FormatLogBytes(record, bytes);
    // Row 2 is the first request to node 2 and row 8 is the setpoint read; only their first six
    // bytes are compared, which leaves out the checksum.
    EXPECT_EQ(std::string(bytes).substr(0, 18), "02 03 30 16 00 01 ");
    ASSERT_TRUE(app->Log().Ring().RecordAtRow(8, record));
    FormatLogBytes(record, bytes);
    EXPECT_EQ(std::string(bytes).substr(0, 18), "02 03 20 00 00 01 ");

    std::ifstream file(path);
    std::vector<std::string> fileLines;
    for (std::string line; std::getline(file, line);)
        fileLines.push_back(line + "\n");
    EXPECT_EQ(fileLines, lines);
}

}  // namespace

}  // namespace vantaro
