// The simulator's device goes away under the tool's whole wiring and comes back at the same
// path, as when vantaro-sim --link is killed and started again: the tool goes off-line at once
// and says so once, then is back on-line by itself and monitors again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "comm/result_codes.h"
#include "log/frame_log.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "sim/sim_bus.h"
#include "sim/sim_from_config.h"
#include "sim/sim_registers.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kDrive = 1;
constexpr uint16_t kFrequencyRegister = 0x3000;

class DeviceGoneUnderTheTool : public AppOnSimulatedLine {
  protected:
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        link_ = fs::temp_directory_path() / ("vantaro-reconnect-" + std::to_string(getpid()));
        fs::remove(link_);
        fs::create_symlink(bus->DevicePath(), link_);
        app->Ports().Set(0, link_.string());
        line->AddDrive(kDrive, 0);
        app->Commands().OnWentOffline([this] { ++wentOffline_; });
        // Found as the person finds it: shown on the page and monitored.
        ui.AnswerNodeRange(kDrive, kDrive);
        app->Commands().OnAddNode();
        Pump();
        ASSERT_EQ(app->Selection().PageNode(), kDrive);
    }

    void TearDown() override { fs::remove(link_); }

    void Unplug() {
        bus->Unplug();
        fs::remove(link_);
    }

    std::string GoneText() const {
        return "串口[COM1(" + link_.string() +
               ")]的设备已经断开, 错误原因码为:0X5, 已经离线, 设备回来后自动重新在线";
    }

    // vantaro-sim killed: its end of the pseudo-terminal closes, and its link goes as the node
    // of an unplugged adapter does (the dead pseudo-terminal's number may serve another
    // program's line by now). A write of the setpoint and two reads are waiting to go out; the
    // write meets the hang-up.
    void KillTheSimulator() {
        Unplug();
        ASSERT_EQ(engine->AddTask(TaskClass::Commands, kDrive, 6, sim::kSetpointRegister,
                                  recorder_.Tagged(), 100),
                  0);
        ASSERT_EQ(engine->AddTask(TaskClass::Commands, kDrive, 3, sim::kTypeCodeRegister,
                                  recorder_.Tagged(), 0),
                  0);
        ASSERT_EQ(engine->AddTask(TaskClass::Page, kDrive, 3, sim::kRunStatusRegister,
                                  recorder_.Tagged(), 0),
                  0);
        Pump();
    }

    // vantaro-sim started again: a new pseudo-terminal, with the same drive, behind the link.
    std::unique_ptr<sim::SimBus> StartTheSimulatorAgain() {
        const ConfigTables& tables = app->Tables();
        std::string error;
        auto again = sim::SimBus::Start(
            {}, sim::LiveTablesFromConfig(tables.monitor, tables.analog, tables.terminal), error);
        if (!again) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        sim::SimDriveSetup drive;
        drive.address = kDrive;
        drive.driveType = 0;
        drive.parameters = sim::ParametersFromTable(tables.functionCodes[0]);
        EXPECT_EQ(again->AddDrive(drive), 0);
        fs::remove(link_);
        fs::create_symlink(again->DevicePath(), link_);
        return again;
    }

    // The communication thread's passes and the window's posted work, in real time, until
    // done holds or ms have passed.
    bool RunUntil(const std::function<bool()>& done, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The frame log's records that tell of the line failing.
    int LoggedWriteFailures() const {
        int failures = 0;
        LogRecord record;
        for (int32_t row = 0; app->Log().Ring().RecordAtRow(row, record); ++row) {
            if (std::string(record.message).rfind("SendData, writefile failure", 0) == 0) {
                ++failures;
            }
        }
        return failures;
    }

    fs::path link_;
    int wentOffline_ = 0;
    TaskRecorder recorder_;
};

TEST_F(DeviceGoneUnderTheTool, GoesOffLineAtOnceAndEndsWhatWaited) {
    const size_t messages = ui.Messages().size();
    KillTheSimulator();
    EXPECT_EQ(engine->State(), LineState::Reopening);
    const auto calls = recorder_.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].result, result::kWriteCall);
    EXPECT_EQ(calls[1].result, result::kDeleted);
    EXPECT_EQ(calls[2].result, result::kDeleted);
    EXPECT_EQ(wentOffline_, 1);
    // One message, and one record of the failure, however long the device stays away.
    RunUntil([] { return false; }, 1500);
    const auto said = ui.Messages();
    ASSERT_EQ(said.size(), messages + 1);
    EXPECT_EQ(said.back(), GoneText());
    EXPECT_EQ(LoggedWriteFailures(), 1);
    EXPECT_EQ(engine->State(), LineState::Reopening);
}

TEST_F(DeviceGoneUnderTheTool, IsBackOnLineByItselfWithinTwoSecondsAndMonitorsAgain) {
    KillTheSimulator();
    ASSERT_EQ(engine->State(), LineState::Reopening);
    // Away longer than a look at it takes.
    RunUntil([] { return false; }, 1200);
    const size_t messages = ui.Messages().size();
    auto again = StartTheSimulatorAgain();
    ASSERT_NE(again, nullptr);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil([this] { return engine->CommOpen(); }, 2000));
    EXPECT_LE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // The monitor reads its drive again, from the new simulator.
    ASSERT_TRUE(RunUntil(
        [&again] {
            for (const sim::SimRequest& request : again->Requests()) {
                if (request.node == kDrive && request.address <= kFrequencyRegister &&
                    kFrequencyRegister < request.address + request.word) {
                    return true;
                }
            }
            return false;
        },
        2000));
    EXPECT_EQ(ui.Messages().size(), messages);
    EXPECT_EQ(ui.Statuses().back(), "串口[COM1(" + link_.string() + ")]已经重新连接, 恢复在线");
    EXPECT_EQ(engine->State(), LineState::Open);
}

// As in the window and the CLI: the engine's own threads notice and reopen.
TEST_F(DeviceGoneUnderTheTool, WithTheEnginesThreadsTheMonitorNoticesAndComesBack) {
    ASSERT_TRUE(app->Start());
    Unplug();
    const auto posted = [this](const std::function<bool()>& done, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            ui.RunPosted();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(posted([this] { return engine->State() == LineState::Reopening; }, 3000));
    auto again = StartTheSimulatorAgain();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(posted([this] { return engine->CommOpen(); }, 2000));
    EXPECT_TRUE(posted([&again] { return !again->Requests().empty(); }, 2000));
    EXPECT_EQ(wentOffline_, 1);
}

TEST_F(DeviceGoneUnderTheTool, OfflineDuringTheAttemptsStopsThem) {
    KillTheSimulator();
    ASSERT_EQ(engine->State(), LineState::Reopening);
    app->Commands().OnOffline();
    EXPECT_EQ(engine->State(), LineState::Closed);
    auto again = StartTheSimulatorAgain();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(RunUntil([this] { return engine->CommOpen(); }, 2500));
    EXPECT_TRUE(again->Requests().empty());
}

}  // namespace

}  // namespace vantaro
