// Both scopes stopped while a cycle of reads is under way, the engine run one pass at a time:
// what the export, the readout and the trace make of the channels that had not answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "config/scope_channel_tables.h"
#include "nodes/node_table.h"
#include "scope/analog_scope.h"
#include "scope/terminal_scope.h"

namespace vantaro {

namespace {

constexpr uint8_t kScopeDrive = 1;
constexpr uint32_t kFrameWidth = 400;  // two pixels a sample

// The data rows of an export, each split into its cells.
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    size_t start = csv.find("\r\n") + 2;  // after the header
    for (size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = csv.substr(start, end - start);
        std::vector<std::string> cells;
        size_t from = 0;
        for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            cells.push_back(line.substr(from, comma - from));
        cells.push_back(line.substr(from));
        rows.push_back(cells);
    }
    return rows;
}

class ScopeStoppedMidCycle : public AppOnSimulatedLine {
  protected:
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        line->AddDrive(kScopeDrive, 0);
        app->Nodes().SetDriveType(kScopeDrive, 0);
        app->Nodes().SetStatus(kScopeDrive, kStatusStandby);
        ASSERT_EQ(engine->Connect(1), 0);
    }

    // The case first seen: 运行转速 chosen in place of 设定频率, so that a cycle takes
    // several requests; 运行频率 alone has answered when the scope stops.
    void AnalogStoppedAfterFirstRequest() {
        analog().Open(kScopeDrive);
        ui.AnswerSelection({0, 7, 2, 3, 4});
        analog().OnChooseChannels();
        analog().OnStart();
        ASSERT_TRUE(line->RunOnePass());
        ASSERT_EQ(analog().Sampler().Chart(0).Count(), 1);
        ASSERT_EQ(analog().Sampler().Chart(1).Count(), 0);
        analog().OnStop();
        ui.RunPosted();
    }

    AnalogScope& analog() { return app->Analog(); }
    TerminalScope& terminal() { return app->Terminal(); }
};

TEST_F(ScopeStoppedMidCycle, AnalogExportHasEmptyCellsAndNoMarkerRow) {
    AnalogStoppedAfterFirstRequest();
    const std::string read = analog().LatestValueText(0);
    EXPECT_EQ(Rows(analog().HistoryCsv()),
              (std::vector<std::vector<std::string>>{{"0", "0", read, "", "", "", ""}}));
}

TEST_F(ScopeStoppedMidCycle, AnalogReadoutAndTraceShowNoValueWithoutASample) {
    AnalogStoppedAfterFirstRequest();
    ScopeSampler& sampler = analog().Sampler();
    for (int c = 0; c < AnalogScope::kChannels; ++c)
        sampler.Chart(c).SetFrameSize(kFrameWidth, 100);

    const ScopeReadout first = analog().Readout(0);
    EXPECT_EQ(first.sample, 0);
    EXPECT_EQ(first.timeMs, 0);
    EXPECT_EQ(first.values,
              (std::vector<std::string>{analog().LatestValueText(0), "", "", "", ""}));
    EXPECT_EQ(analog().Readout(2).sample, -1) << "the cycle has no second sample";

    EXPECT_EQ(sampler.Chart(0).TracePoints().size(), 1u);
    for (int c = 1; c < AnalogScope::kChannels; ++c)
        EXPECT_TRUE(sampler.Chart(c).TracePoints().empty()) << c;
}

TEST_F(ScopeStoppedMidCycle, TerminalExportHasEmptyCellsAndNoMarkerRow) {
    const TerminalChannelTable& table = app->Tables().terminal;
    uint32_t running = 0;
    while (running < table.count && table.channels[running].name != "运行中")
        ++running;
    ASSERT_LT(running, table.count);
    ASSERT_NE(table.channels[running].address, table.channels[0].address + 1);

    terminal().Open(kScopeDrive);
    ui.AnswerSelection({0, running});  // rows 1 and 9, one request each
    terminal().OnChooseChannels();
    terminal().OnStart();
    ASSERT_TRUE(line->RunOnePass());
    terminal().OnStop();
    ui.RunPosted();

    const std::vector<std::vector<std::string>> rows = Rows(terminal().HistoryCsv());
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 4u);
    EXPECT_EQ(rows[0][0], "0");
    EXPECT_EQ(rows[0][1], "0");
    EXPECT_TRUE(rows[0][2] == "0" || rows[0][2] == "1") << rows[0][2];
    EXPECT_EQ(rows[0][3], "");
    for (int c = 0; c < TerminalScope::kChannels; ++c)
        terminal().Sampler().Chart(c).SetFrameSize(kFrameWidth, 100);
    EXPECT_EQ(terminal().Readout(0).values[8], "");
}

}  // namespace

}  // namespace vantaro
