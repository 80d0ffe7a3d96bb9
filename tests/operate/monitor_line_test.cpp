// The run-status monitor on the simulated line with the engine's threads running: its periodic
// reads follow the slots and the rates, the status follows the drive, and the view repaints
// far less often than values come.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "comm/comm_settings.h"
#include "comm/register_map.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "operate/monitor_rate_setting.h"
#include "operate/monitor_recording.h"
#include "operate/run_param_monitor.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

constexpr uint8_t kFirstDrive = 1;
constexpr uint8_t kSecondDrive = 2;
constexpr int kStatusItem = 4;     // 0x1001, every second
constexpr int kFrequencyItem = 5;  // 0x3000, every half second

class MonitorLineTest : public AppOnSimulatedLine {
  protected:
    // Adds two drives, starts the engine's threads, then discovers nodes 1 to 2. Discovery runs on
    // those threads, so SetUp waits up to five seconds for the first drive to become the page node
    // before it counts repaints.
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        line->AddDrive(kFirstDrive, 0);
        line->AddDrive(kSecondDrive, 0);
        ASSERT_TRUE(app->Start());
        ui.AnswerNodeRange(kFirstDrive, kSecondDrive);
        app->Commands().OnAddNode();
        ASSERT_TRUE(WaitFor([this] { return app->Selection().PageNode() == kFirstDrive; }, 5000));
        monitor().ListenRepaint([this] { ++repaints; });
    }

    RunParamMonitor& monitor() { return app->Monitor(); }

    // Runs posted work until cond holds or the time is up.
    bool WaitFor(const std::function<bool()>& cond, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            ui.RunPosted();
            monitor().OnTick();
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void RunFor(int ms) {
        // The condition never holds, so this always runs the whole time, pumping posted work and
        // ticks throughout.
        WaitFor([] { return false; }, ms);
    }

    // Items of the sample workbook with a refresh rate by default, and the type check.
    int DefaultTasks() const {
        // The count starts at 1 for the type check, which goes with the quantities. Then each row
        // with a nonzero default rate adds one. For example, three rated items give 4 tasks per
        // bound slot.
        int tasks = 1;
        for (uint32_t item = kMonitorNodeRows; item < app->Tables().monitor.GetCount(); ++item)
            tasks += app->Tables().monitor.GetDefaultRate(static_cast<int>(item)) != 0 ? 1 : 0;
        return tasks;
    }

    int repaints = 0;
};

TEST_F(MonitorLineTest, TheFirstDriveFoundIsMonitoredWithItsRates) {
    EXPECT_EQ(monitor().GetSlotNode(0), kFirstDrive);
    EXPECT_EQ(monitor().GetSlotNode(1), 0);
    // Only slots 0 and 1 exist, so slot 2 answers with the sentinel rather than 0, which means an
    // empty slot.
    EXPECT_EQ(monitor().GetSlotNode(2), RunParamMonitor::kNoSlotNode);
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), DefaultTasks());
    // Column 2 holds slot 0's values, and the status only appears once its one-second read has
    // come back.
    ASSERT_TRUE(WaitFor([this] { return monitor().CellText(kStatusItem, 2) == "3"; }, 3000));
    EXPECT_EQ(monitor().CellText(1, 2), "01");
    EXPECT_EQ(monitor().CellText(kStatusItem, 3), "");
    // Column 0 shows the item's index right-aligned in two characters, and column 3, the empty
    // slot 1, shows nothing.
    EXPECT_EQ(monitor().CellText(kStatusItem, 0), " 4");
}

TEST_F(MonitorLineTest, SlotsBindOnlyFreeNodesAndReleaseEveryTask) {
    // A node can sit in one slot only, so slot 1 stays empty after the refusal.
    EXPECT_FALSE(monitor().BindSlot(1, kFirstDrive));  // slot 0 holds it
    EXPECT_EQ(monitor().GetSlotNode(1), 0);
    EXPECT_FALSE(monitor().BindSlot(1, 9));  // no drive there
    ASSERT_TRUE(monitor().BindSlot(1, kSecondDrive));
    // Each bound slot carries the whole default set, so two drives give twice the tasks.
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), 2 * DefaultTasks());

    monitor().SwapSlots();
    EXPECT_EQ(monitor().GetSlotNode(0), kSecondDrive);
    EXPECT_EQ(monitor().GetSlotNode(1), kFirstDrive);
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), 2 * DefaultTasks());
    // After the swap, column 3 is slot 1, which now holds the first drive. The wait shows its
    // tasks moved with it rather than being dropped.
    ASSERT_TRUE(WaitFor([this] { return monitor().CellText(kStatusItem, 3) == "3"; }, 3000));

    // The type check goes with the quantities.
    ASSERT_TRUE(monitor().BindSlot(0, 0));
    // Unbinding slot 0 removes all of the second drive's tasks, the type check included, leaving
    // exactly one default set.
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), DefaultTasks());
    // A node the engine gave up on reads its rates as 0; its tasks go all the same.
    NodeCommands::NodeLost(&app->Commands(), kFirstDrive);
    // The slot is released through posted work, so WaitFor has to run it before the slot reads as
    // empty.
    ASSERT_TRUE(WaitFor([this] { return monitor().GetSlotNode(1) == 0; }, 1000));
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), 0);
}

TEST_F(MonitorLineTest, RateZeroRemovesTheTaskAndTheValueStops) {
    const int before = engine->PoolCount(TaskClass::Monitor);
    monitor().SetItemRate(0, kFrequencyItem, 0);
    // A rate of 0 removes the item's task instead of keeping an idle one, and the node table
    // stores the 0.
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), before - 1);
    EXPECT_EQ(app->Nodes().GetRefreshRate(kFirstDrive, kFrequencyItem), 0u);
    // Setting any nonzero rate again puts exactly one task back.
    monitor().SetItemRate(0, kFrequencyItem, 7);
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), before);
    monitor().SetItemRate(0, kFrequencyItem, 0);
    const size_t requests = bus->Requests().size();
    // 600 ms is longer than this item's half-second period. Had a task survived the rate of 0, at
    // least one request to 0x3000 would appear.
    RunFor(600);
    for (size_t i = requests; i < bus->Requests().size(); ++i)
        EXPECT_NE(bus->Requests()[i].address, 0x3000);
}

TEST_F(MonitorLineTest, ARunningDriveChangesItsNodeStatusWithinThePeriod) {
    ASSERT_TRUE(WaitFor([this] { return monitor().CellText(kStatusItem, 2) == "3"; }, 3000));
    ASSERT_EQ(app->Nodes().GetStatus(kFirstDrive), kStatusStandby);
    // The completion ignores its result; the test watches the node table's status instead.
    const Completion ignored{
        [](uintptr_t, uintptr_t, uint8_t, uint8_t, uint16_t, int32_t, int32_t) {}};
    ASSERT_EQ(
        QueueRunCommand(*engine, TaskClass::Commands, kFirstDrive, RunCommand::ForwardRun, ignored),
        0);
    // The status is read every second, so the change must show within that period plus a 500 ms
    // margin.
    EXPECT_TRUE(WaitFor([this] { return app->Nodes().GetStatus(kFirstDrive) == kStatusForward; },
                        1000 + 500));
    EXPECT_EQ(monitor().CellText(3, 2), "在线");
}

TEST_F(MonitorLineTest, TheViewRepaintsFarLessOftenThanValuesCome) {
    ASSERT_TRUE(monitor().BindSlot(1, kSecondDrive));
    for (int slot = 0; slot < 2; ++slot) {
        for (int item = kMonitorNodeRows; item < monitor().RowCount(); ++item)
            monitor().SetItemRate(slot, item, 7);
    }
    // Waits 300 ms first so the new rates are in effect before anything is counted.
    RunFor(300);
    const size_t requests = bus->Requests().size();
    repaints = 0;
    RunFor(2000);
    // Each request on the simulated line is taken as one reply, that is, one value arriving.
    const auto replies = static_cast<int>(bus->Requests().size() - requests);
    EXPECT_GT(replies, 20);
    EXPECT_GT(repaints, 0);
    EXPECT_LT(repaints, replies);
    // With a 45 ms minimum interval, 2000 ms allow at most 2000 / 45 + 2 = 46 repaints, the 2
    // covering partial intervals at both ends.
    EXPECT_LE(repaints, 2000 / 45 + 2);
}

TEST_F(MonitorLineTest, RatesAreSetInTheirDialogOnlyOnLineAndAsMaster) {
    // Column 2 is slot 0, which holds a drive; column 1 is not a slot column.
    ASSERT_TRUE(monitor().OnRightClick(2));
    EXPECT_FALSE(monitor().OnRightClick(1));
    EXPECT_FALSE(monitor().OnRightClick(3));  // slot 1 is empty
    MonitorRateSetting dialog(monitor(), *engine, app->Settings(), app->Nodes(), ui);
    EXPECT_EQ(dialog.Title(), "监控速度设置[站点 1]");
    // The dialog lists only the quantities, not the node rows above them, so its row for an item
    // is the item minus 4.
    EXPECT_EQ(dialog.RowCount(), monitor().RowCount() - 4);
    const int row = kFrequencyItem - 4;
    EXPECT_EQ(dialog.CellText(row, 0), " 1");
    // Column 2 shows the rate code currently set, here this quantity's default.
    EXPECT_EQ(dialog.CellText(row, 2), "5");

    // The scripted editor returns "0" for the next editor shown, which sets the rate to 0 without
    // a real dialog.
    ui.AnswerEditor("0");
    EXPECT_TRUE(dialog.OnDoubleClick(row));
    EXPECT_EQ(dialog.CellText(row, 2), "0");
    const std::vector<ScriptedUi::ShownEditor> editors = ui.Editors();
    ASSERT_EQ(editors.size(), 1u);
    const ScriptedUi::ShownEditor& shown = editors[0];
    EXPECT_EQ(shown.codeLabel, "索引");
    EXPECT_EQ(shown.code, "1");
    EXPECT_EQ(shown.desc, "[" + monitor().CellText(kFrequencyItem, 1) + "]的速度");
    EXPECT_EQ(shown.lines.front(), "0:不刷新");
    EXPECT_EQ(shown.lines.back(), "7:1/5秒");

    CommSettings settings = app->Settings().Load();
    // Setting rates needs master mode: listen mode is refused first. Offline is refused after
    // that, each with its own message in this order.
    settings.WorkMode = kWorkModeListen;
    app->Settings().Store(settings);
    EXPECT_FALSE(dialog.OnDoubleClick(row));
    app->Commands().OnOffline();
    EXPECT_FALSE(dialog.OnDoubleClick(row));
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"目前是监控状态, 无法设置监控速度",
                                                       "目前处于离线状态, 无法设置监控速度"}));
}

TEST_F(MonitorLineTest, RecordingWritesARowPerRepaintUntilChosenAgain) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vantaro-rec-" + std::to_string(getpid()) + ".csv"))
                                 .string();
    // Recording only starts once the status has been read, so every row carries it.
    ASSERT_TRUE(WaitFor([this] { return monitor().CellText(kStatusItem, 2) == "3"; }, 3000));
    ui.AnswerSaveFileName(path);
    app->Recording().OnRecordCommand();
    ASSERT_TRUE(app->Recording().Recording());
    // Counting restarts here, so the count covers only the recording.
    repaints = 0;
    RunFor(1500);
    app->Recording().OnRecordCommand();
    EXPECT_FALSE(app->Recording().Recording());

    std::ifstream in(path);
    std::string header;
    std::getline(in, header);
    // The header must begin with the three-byte prefix followed by the time column's title.
    EXPECT_EQ(header.rfind("\xEF\xBB\xBF时间,", 0), 0u);
    EXPECT_NE(header.find("[节点1]"), std::string::npos);
    int rows = 0;
    // Each row has a timestamp with milliseconds, then the status 3 in the second column. It ends
    // in \r because rows end with CRLF and getline strips only the \n.
    const std::regex row(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3},3,.*\r)");
    for (std::string text; std::getline(in, text); ++rows)
        EXPECT_TRUE(std::regex_match(text, row)) << text;
    // One row is written per repaint while recording, so the two counts must match exactly.
    EXPECT_EQ(rows, repaints);
    EXPECT_GT(rows, 2);
    std::filesystem::remove(path);
}

}  // namespace

}  // namespace vantaro
