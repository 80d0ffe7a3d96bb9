// Both scopes on the simulated line with the engine's threads running: what they show when
// they open, their sampling by cycles, closing, the choice of channels and the export.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "config/scope_channel_tables.h"
#include "config/workbook_path.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"
#include "scope/analog_scope.h"
#include "scope/terminal_scope.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

// The single simulated drive every test samples, added at drive type 0.
constexpr uint8_t kNode = 1;

class ScopeLineTest : public AppOnSimulatedLine {
  protected:
    // A fatal failure in the base setup ends SetUp early. The drive is put on the line and in the
    // node table before the app starts and the engine connects.
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        line->AddDrive(kNode, 0);
        app->Nodes().SetDriveType(kNode, 0);
        app->Nodes().SetStatus(kNode, kStatusStandby);
        ASSERT_TRUE(app->Start());
        ASSERT_EQ(engine->Connect(1), 0);
    }

    // Polls every 5 ms until the condition holds or ms elapse. Posted UI work runs before each
    // check, so replies handed over by the engine threads reach the scope first.
    bool WaitFor(const std::function<bool()>& cond, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            ui.RunPosted();
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    AnalogScope& analog() { return app->Analog(); }
    TerminalScope& terminal() { return app->Terminal(); }
};

TEST_F(ScopeLineTest, TheAnalogScopeOpensOnTheFirstFiveQuantities) {
    analog().Open(kNode);
    const AnalogChannelTable& table = app->Tables().analog;
    for (int c = 0; c < AnalogScope::kChannels; ++c) {
        EXPECT_EQ(analog().ChannelName(c), table.channels[c].name);
        EXPECT_EQ(kScaleTexts[analog().ScaleIndex(c)], std::string("10/div"));
        EXPECT_EQ(analog().OffsetText(c), "0");
        EXPECT_EQ(analog().LatestValueText(c), "0");
    }
    EXPECT_EQ(kTimeBaseTexts[analog().TimeBaseIndex()], std::string("250ms/div"));
    EXPECT_FALSE(analog().Running());
}

// Five channels put five tasks in the analog pool. Closing is refused while sampling. After
// stopping, RunPosted delivers the remaining replies, so every chart ends with the same count.
TEST_F(ScopeLineTest, FiveChannelsSampleInCyclesWithOneRepaintEach) {
    analog().Open(kNode);
    analog().OnTimeBase(0);
    int repaints = 0;
    analog().Sampler().ListenRepaint([&repaints] { ++repaints; });
    analog().OnStart();
    EXPECT_EQ(engine->PoolCount(TaskClass::AnalogScope), 5);
    ASSERT_TRUE(WaitFor([this] { return analog().Sampler().Chart(4).Count() >= 5; }, 5000));
    EXPECT_FALSE(analog().OnClose());  // "关闭 " while sampling
    analog().OnStop();
    EXPECT_EQ(engine->PoolCount(TaskClass::AnalogScope), 0);
    ui.RunPosted();
    const int32_t samples = analog().Sampler().Chart(0).Count();
    for (int c = 1; c < AnalogScope::kChannels; ++c)
        EXPECT_EQ(analog().Sampler().Chart(c).Count(), samples) << c;
    // One repaint per five replies.
    EXPECT_EQ(repaints, samples);
    EXPECT_TRUE(analog().OnClose());
    // The export has a row per cycle, its time growing.
    std::istringstream csv(analog().HistoryCsv());
    std::string line;
    std::getline(csv, line);
    // rfind at position 0 checks that the header starts with the UTF-8 byte order mark followed by
    // these column names.
    EXPECT_EQ(line.rfind("\xEF\xBB\xBF序号,时间(ms)," + analog().ChannelName(0), 0), 0u) << line;
    int rows = 0;
    long long last = -1;
    while (std::getline(csv, line)) {
        // The time is the second cell, read from just after the first comma.
        const long long ms = std::stoll(line.substr(line.find(',') + 1));
        EXPECT_GE(ms, last);
        last = ms;
        ++rows;
    }
    EXPECT_EQ(rows, samples);
}

// The sample workbook's first quantity made the setpoint register, ratio -10.
class SignedQuantityTest : public ScopeLineTest {
  protected:
    // The workbook's first analog channel is pointed at the setpoint register with ratio -10. A
    // failed load returns null unchanged.
    std::unique_ptr<ConfigTables> Tables() override {
        auto tables = AppContext::LoadWorkbook(DefaultWorkbookPath(), ui);
        if (tables) {
            tables->analog.channels[0].address = reg::kSetpoint;
            tables->analog.channels[0].ratio = -10;
        }
        return tables;
    }
};

// Only channel 0 is chosen, so one task is pooled. The raw 0xFFF6 is stored as -10 and shown as -1
// at ratio 10.
TEST_F(SignedQuantityTest, IsSampledSignedAndShownByItsRatio) {
    bus->SetRegister(kNode, reg::kSetpoint, 0xFFF6);
    analog().Open(kNode);
    ui.AnswerSelection({0});
    analog().OnChooseChannels();
    EXPECT_EQ(analog().ChannelName(1), "不显示任何信息");
    analog().OnStart();
    EXPECT_EQ(engine->PoolCount(TaskClass::AnalogScope), 1);
    ASSERT_TRUE(WaitFor([this] { return analog().Sampler().Chart(0).Count() >= 1; }, 3000));
    analog().OnStop();
    EXPECT_EQ(analog().Sampler().Chart(0).GetSample(0), -10);
    EXPECT_EQ(analog().LatestValueText(0), "-1");
}

// Offsets are clamped to 0..65535, keep only leading digits, and read empty text as 0. The last
// entry, 3, sets the chart offset to 3 times the channel ratio's magnitude.
TEST_F(ScopeLineTest, OffsetsAreWholeNumbersFrom0To65535) {
    analog().Open(kNode);
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"-7", "0"},     {"70000", "65535"}, {"65535", "65535"},
                 {"12abc", "12"}, {"", "0"},          {"3", "3"}};
    for (const auto& c : cases)
        EXPECT_EQ(analog().OnOffsetText(0, c.typed), c.shown) << c.typed;
    // The offset moves the trace up by the ratio's raw amount.
    EXPECT_EQ(analog().Sampler().Chart(0).Scale().offset,
              3u * static_cast<uint32_t>(std::abs(app->Tables().analog.channels[0].ratio)));
}

TEST_F(ScopeLineTest, DismissingWhileSamplingStopsFirst) {
    analog().Open(kNode);
    analog().OnStart();
    analog().OnDismiss();
    EXPECT_FALSE(analog().Running());
    EXPECT_EQ(engine->PoolCount(TaskClass::AnalogScope), 0);
}

// OnTimer returns false while the scope must stay open, which includes after the lost drive has
// stopped it. The idle terminal scope opened on the same lost drive returns true.
TEST_F(ScopeLineTest, ALostDriveStopsTheScopeWhichClosesOnlyWhenIdle) {
    analog().Open(kNode);
    EXPECT_FALSE(analog().OnTimer());
    analog().OnStart();
    NodeCommands::NodeLost(&app->Commands(), kNode);
    EXPECT_FALSE(analog().OnTimer());  // its history stays on the screen
    EXPECT_FALSE(analog().Running());
    EXPECT_EQ(engine->PoolCount(TaskClass::AnalogScope), 0);
    EXPECT_FALSE(analog().OnTimer());
    EXPECT_TRUE(analog().OnClose());
    // An idle scope of a lost drive closes at once.
    terminal().Open(kNode);
    EXPECT_TRUE(terminal().OnTimer());
}

// Choices 0, 1 and 2 land on rows 0, 5 and 10, and the other rows hold -1. Three signals give
// three pooled tasks, and each sample is a bit level of 0 or 1. A later choice made while idle
// puts signal 3 on row 0 and empties that row's history.
TEST_F(ScopeLineTest, TerminalsSpreadOverTheRowsAndSampleTheirBits) {
    terminal().Open(kNode);
    for (int c = 0; c < TerminalScope::kChannels; ++c)
        EXPECT_EQ(terminal().ChannelName(c), "");
    const TerminalChannelTable& table = app->Tables().terminal;
    ui.AnswerSelection({0, 1, 2});
    terminal().OnChooseChannels();
    const std::vector<ScriptedUi::ShownSelection> shown = ui.Selections();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "选择端子示波器显示信息");
    EXPECT_EQ(shown[0].categories, (std::vector<std::string>{"输入", "输出"}));
    EXPECT_EQ(shown[0].maximum, 16);
    for (int c = 0; c < TerminalScope::kChannels; ++c) {
        const int expected = c == 0 ? 0 : c == 5 ? 1 : c == 10 ? 2 : -1;
        EXPECT_EQ(terminal().Signal(c), expected) << c;
    }
    EXPECT_EQ(terminal().ChannelName(5), table.channels[1].name);

    terminal().OnTimeBase(0);
    terminal().OnStart();
    EXPECT_EQ(engine->PoolCount(TaskClass::TerminalScope), 3);
    ASSERT_TRUE(WaitFor([this] { return terminal().Sampler().Chart(10).Count() >= 2; }, 5000));
    EXPECT_FALSE(terminal().OnClose());
    terminal().OnStop();
    EXPECT_TRUE(terminal().OnClose());
    for (int c : {0, 5, 10}) {
        const int32_t level = terminal().Sampler().Chart(c).GetSample(0);
        EXPECT_TRUE(level == 0 || level == 1) << level;
    }
    // Choosing again while idle keeps the rows apart and empties the history.
    ui.AnswerSelection({3});
    terminal().OnChooseChannels();
    EXPECT_EQ(terminal().Signal(0), 3);
    EXPECT_EQ(terminal().Sampler().Chart(0).Count(), 0);
}

}  // namespace

}  // namespace vantaro
