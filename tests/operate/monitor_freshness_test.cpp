// What the run-status monitor shows of a quantity whose last read failed, or that was not read
// since its node was bound or the line came back: never a number. The whole wiring on the
// simulated line, the engine driven pass by pass.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "comm/result_codes.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "operate/monitor_recording.h"
#include "operate/monitor_value_text.h"
#include "operate/run_param_monitor.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

constexpr uint8_t kDrive = 1;
constexpr int kFastest = 7;  // "1/5秒"
constexpr int kValueColumn = 2;
constexpr int kOnlineRow = 3;
constexpr int kFirstBlockItem = 5;  // 0x3000: 0x3000..0x300F are read in one request
constexpr uint16_t kFirstBlockRegister = 0x3000;
constexpr int kBlockRegisters = 16;
constexpr uint16_t kRefusedRegister = 0x3005;
constexpr int kRefusedItem = kFirstBlockItem + (kRefusedRegister - kFirstBlockRegister);

class MonitorFreshnessTest : public AppOnSimulatedLine {
  protected:
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        line->AddDrive(kDrive, 0);
        ui.AnswerNodeRange(kDrive, kDrive);
        app->Commands().OnAddNode();
        Pump();
        ASSERT_EQ(monitor().GetSlotNode(0), kDrive);
    }

    RunParamMonitor& monitor() { return app->Monitor(); }

    // Every quantity at "1/5秒", as the CLI's --rate sets them: each is read once more.
    void ReadEveryQuantity() {
        for (int item = kMonitorNodeRows; item < monitor().RowCount(); ++item)
            monitor().SetItemRate(0, item, kFastest);
        Pump();
    }

    void Fault(const sim::SimFaults& faults) { ASSERT_EQ(bus->SetFaults(kDrive, faults), 0); }

    static sim::SimFaults Refusing(uint16_t reg) {
        sim::SimFaults faults;
        faults.exceptions[reg] = static_cast<uint8_t>(result::kIllegalAddress);
        return faults;
    }

    // Reads since request `from` that included the register, as (start, count).
    std::vector<std::pair<int, int>> ReadsOf(uint16_t reg, size_t from) const {
        std::vector<std::pair<int, int>> reads;
        const std::vector<sim::SimRequest> requests = bus->Requests();
        for (size_t i = from; i < requests.size(); ++i) {
            const sim::SimRequest& r = requests[i];
            if (r.function == sim::kReadHolding && r.address <= reg && reg < r.address + r.word)
                reads.emplace_back(r.address, r.word);
        }
        return reads;
    }

    // Each cell of the block's quantities: a number, or "--" greyed with its tip.
    void ExpectReadings(int refusedItem, const std::string& tip) {
        for (int item = kFirstBlockItem; item < kFirstBlockItem + kBlockRegisters; ++item) {
            const std::string text = monitor().CellText(item, kValueColumn);
            if (item == refusedItem) {
                EXPECT_EQ(text, "--");
                EXPECT_TRUE(monitor().CellGreyed(item, kValueColumn));
                EXPECT_EQ(monitor().CellTip(item, kValueColumn), tip);
            } else {
                EXPECT_TRUE(monitor().Reading(0, item).Fresh()) << item;
                EXPECT_NE(text, "--") << item;
                EXPECT_FALSE(monitor().CellGreyed(item, kValueColumn)) << item;
                EXPECT_EQ(monitor().CellTip(item, kValueColumn), "") << item;
            }
        }
    }
};

// The trial's case: the drive refuses 0x3005, and with it the block 0x3000..0x300F.
TEST_F(MonitorFreshnessTest, ARefusedRegisterBlanksOnlyItselfAndIsNotAskedAgain) {
    Fault(Refusing(kRefusedRegister));
    const size_t before = bus->Requests().size();
    ReadEveryQuantity();

    ExpectReadings(kRefusedItem, "非法数据地址");
    EXPECT_TRUE(monitor().Reading(0, kRefusedItem).refused);
    // The block once, then each of its registers alone, once.
    for (int reg = kFirstBlockRegister; reg < kFirstBlockRegister + kBlockRegisters; ++reg) {
        const auto reads = ReadsOf(static_cast<uint16_t>(reg), before);
        ASSERT_GE(reads.size(), 2u) << reg;
        EXPECT_EQ(reads[0], std::make_pair(int{kFirstBlockRegister}, kBlockRegisters)) << reg;
        EXPECT_EQ(reads[1], std::make_pair(reg, 1)) << reg;
    }
    EXPECT_EQ(ReadsOf(kRefusedRegister, before).size(), 2u);

    // Read again, the others share their requests and the refused one stays unasked.
    const size_t later = bus->Requests().size();
    ReadEveryQuantity();
    EXPECT_TRUE(ReadsOf(kRefusedRegister, later).empty());
    EXPECT_EQ(ReadsOf(kRefusedRegister + 1, later).size(), 1u);
    ExpectReadings(kRefusedItem, "非法数据地址");

    // Until the slot is bound again.
    ASSERT_TRUE(monitor().BindSlot(0, 0));
    Fault({});
    ASSERT_TRUE(monitor().BindSlot(0, kDrive));
    Pump();
    ReadEveryQuantity();
    ExpectReadings(-1, "");
}

TEST_F(MonitorFreshnessTest, AFailedReadAfterGoodOnesShowsNoOldValue) {
    ReadEveryQuantity();
    ExpectReadings(-1, "");
    const std::string before = monitor().ReadingText(0, kFirstBlockItem);
    ASSERT_NE(before, "");
    const Clock::TimePoint readAt = monitor().Reading(0, kFirstBlockItem).readAt;
    EXPECT_NE(readAt, Clock::TimePoint{});

    sim::SimFaults corrupt;
    corrupt.badChecksumEvery = 1;
    Fault(corrupt);
    ReadEveryQuantity();
    for (int item = kMonitorNodeRows; item < monitor().RowCount(); ++item) {
        EXPECT_EQ(monitor().CellText(item, kValueColumn), "--") << item;
        EXPECT_EQ(monitor().ReadingText(0, item), "") << item;
        EXPECT_EQ(monitor().CellTip(item, kValueColumn), "应答校验错误") << item;
    }
    // The value and the time of its read are kept, never shown, until it is read afresh.
    EXPECT_EQ(MonitorValueText(monitor().Table().GetRatio(kFirstBlockItem),
                               monitor().Value(0, kFirstBlockItem)),
              before);
    EXPECT_EQ(monitor().Reading(0, kFirstBlockItem).readAt, readAt);
    Fault({});
    ReadEveryQuantity();
    EXPECT_NE(monitor().CellText(kFirstBlockItem, kValueColumn), "--");
    EXPECT_GT(monitor().Reading(0, kFirstBlockItem).readAt, readAt);
}

TEST_F(MonitorFreshnessTest, OffLineGreysAtOnceAndTheLineDecidesOnLine) {
    ReadEveryQuantity();
    ASSERT_EQ(monitor().CellText(kOnlineRow, kValueColumn), "在线");
    int repaints = 0;
    monitor().ListenRepaint([&] { ++repaints; });

    app->Commands().OnOffline();
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(monitor().CellText(kOnlineRow, kValueColumn), "离线");
    for (int item = kMonitorNodeRows; item < monitor().RowCount(); ++item) {
        EXPECT_EQ(monitor().CellText(item, kValueColumn), "--") << item;
        EXPECT_EQ(monitor().CellTip(item, kValueColumn), "目前处于离线状态") << item;
    }

    // On-line again, nothing is a reading until it is read anew.
    app->Commands().OnOnline();
    EXPECT_EQ(monitor().CellText(kOnlineRow, kValueColumn), "在线");
    EXPECT_EQ(monitor().CellText(kFirstBlockItem, kValueColumn), "--");
    EXPECT_EQ(monitor().CellTip(kFirstBlockItem, kValueColumn), "尚未读取");
    Pump();
    EXPECT_NE(monitor().CellText(kFirstBlockItem, kValueColumn), "--");

    // A line that closed without a word, as after a failed open: the drive's last status is
    // not the line's.
    engine->Connect(0);
    EXPECT_EQ(monitor().CellText(kOnlineRow, kValueColumn), "离线");
}

TEST_F(MonitorFreshnessTest, ADroppedNodeGreysAtOnce) {
    ReadEveryQuantity();
    sim::SimFaults silent;
    silent.silent = true;
    Fault(silent);
    // One quantity's read times out: that block greys, the others keep their readings.
    monitor().SetItemRate(0, kFirstBlockItem, kFastest - 1);
    ASSERT_TRUE(line->RunOnePass());
    EXPECT_EQ(monitor().CellText(kFirstBlockItem, kValueColumn), "--");
    EXPECT_EQ(monitor().CellTip(kFirstBlockItem, kValueColumn), "接收超时");
    ASSERT_TRUE(monitor().Reading(0, kMonitorNodeRows).Fresh());

    // The engine gives up on the node: every quantity greys before the slot is released.
    NodeCommands::NodeLost(&app->Commands(), kDrive);
    for (int item = kMonitorNodeRows; item < monitor().RowCount(); ++item) {
        EXPECT_FALSE(monitor().Reading(0, item).Fresh()) << item;
        EXPECT_EQ(monitor().ReadingText(0, item), "") << item;
    }
    ui.RunPosted();
    EXPECT_EQ(monitor().GetSlotNode(0), 0);
}

TEST_F(MonitorFreshnessTest, TheRecordingWritesEmptyCellsAndNoRowWithoutAReading) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vantaro-fresh-" + std::to_string(getpid()) + ".csv"))
                                 .string();
    const auto rows = [&path] {
        std::vector<std::vector<std::string>> cells;
        std::ifstream in(path);
        std::string text;
        std::getline(in, text);  // the header
        while (std::getline(in, text)) {
            cells.emplace_back(1);
            for (char c : text) {
                if (c == ',') {
                    cells.back().emplace_back();
                } else if (c != '\r') {
                    cells.back().back() += c;
                }
            }
        }
        return cells;
    };
    ui.AnswerSaveFileName(path);
    app->Recording().OnRecordCommand();
    ASSERT_TRUE(app->Recording().Recording());
    Fault(Refusing(kRefusedRegister));
    ReadEveryQuantity();
    monitor().OnTick();
    const size_t written = rows().size();
    // Stopped in the middle of a round: the line closes and nothing has a reading.
    app->Commands().OnOffline();
    ui.RunPosted();
    monitor().OnTick();
    EXPECT_EQ(rows().size(), written);
    app->Recording().OnRecordCommand();

    const std::vector<MonitorColumn> columns = MonitorColumns(monitor());
    size_t refused = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].item == kRefusedItem) refused = i + 1;
    }
    ASSERT_GT(refused, 0u);
    int neighbourRead = 0;
    for (const std::vector<std::string>& row : rows()) {
        ASSERT_EQ(row.size(), columns.size() + 1);
        EXPECT_EQ(row[refused], "");
        neighbourRead += row[refused + 1].empty() ? 0 : 1;
    }
    EXPECT_GT(neighbourRead, 0);
    std::filesystem::remove(path);
}

}  // namespace

}  // namespace vantaro
