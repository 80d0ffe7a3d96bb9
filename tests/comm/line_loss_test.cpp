// A line whose device goes away: off-line at once and said once, quiet while the device is
// away, and back by itself when it returns, unless the person has gone off-line.
#include <gtest/gtest.h>

#include <cerrno>

#include "comm/result_codes.h"
#include "engine_fixture.h"
#include "pty_peer.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

constexpr const char* kGoneText =
    "串口[COM1(/dev/ttyS0)]的设备已经断开, 错误原因码为:0X5, 已经离线, 设备回来后自动重新在线";

class LineLoss : public EngineOnFakeLine {
  protected:
    void SetUp() override { StartLine(); }

    // Node 1 answers every read; the engine tells lineEvents of each change of the line.
    void StartLine(const CommSettings& wanted = {}) {
        Open(wanted);
        port->Respond(AnswerReadsWithAddresses);
        lineEvents.clear();
        engine->SetLineHook(
            [](void* owner, bool open) { static_cast<std::vector<bool>*>(owner)->push_back(open); },
            &lineEvents);
    }

    void RunPasses() {
        while (engine->RunOnePass()) {
        }
    }

    // The communication thread's passes while ms go by.
    void PassTime(int ms) {
        for (int passed = 0; passed < ms; passed += 100) {
            clock.Advance(100);
            engine->RunOnePass();
        }
    }

    // The monitor's periodic read has been answered; then the device goes away under a write,
    // with two page reads waiting behind it.
    void LoseTheDevice() {
        ASSERT_EQ(
            engine->AddPeriodicTask(TaskClass::Monitor, 1, 3, 0x3000, recorder.Tagged(1), 1000), 0);
        RunPasses();
        port->Unplug(EIO);
        ASSERT_EQ(engine->AddTask(TaskClass::Commands, 1, 6, 0x2000, recorder.Tagged(2), 50), 0);
        ASSERT_EQ(engine->AddTaskRange(TaskClass::Page, 1, 3, 0x100, 2, recorder.Tagged(3), 0), 0);
        RunPasses();
    }

    std::vector<std::string> Failures() const {
        std::vector<std::string> texts;
        for (const LoggedFrame& log : logs) {
            if (log.success == 0) texts.push_back(log.text);
        }
        return texts;
    }

    // The device is there again, and answers.
    void DeviceBack() {
        port->FailOpen(0);
        port->Unplug(0);
    }

    std::vector<bool> lineEvents;
    TaskRecorder recorder;
};

TEST_F(LineLoss, OnlyAnErrorThatMeansTheDeviceIsGoneTakesTheLineOffLine) {
    struct Case {
        int error;  // 0: nothing fails, the drive is silent
        LineState state;
    };
    const Case cases[] = {
        {EIO, LineState::Reopening},  {ENXIO, LineState::Reopening}, {ENODEV, LineState::Reopening},
        {EAGAIN, LineState::Open},    {EINTR, LineState::Open},      {ETIMEDOUT, LineState::Open},
        {EOVERFLOW, LineState::Open}, {0, LineState::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        StartLine();
        if (c.error != 0) port->Unplug(c.error);
        if (c.error == 0)
            port->Respond([](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; });
        // Four time-outs drop the node, never the line.
        for (int i = 0; i < kNodeLostTimeouts && engine->CommOpen(); ++i) {
            ASSERT_EQ(engine->AddTask(TaskClass::Page, 1, 3, 0x100, recorder.Tagged(), 0), 0);
            RunPasses();
        }
        EXPECT_EQ(engine->State(), c.state);
        EXPECT_EQ(lineEvents,
                  c.state == LineState::Open ? std::vector<bool>{} : std::vector<bool>{false});
    }
}

TEST_F(LineLoss, ListeningLineClosesWhenTheDeviceHangsUp) {
    StartLine({.WorkMode = kWorkModeListen});
    port->Unplug(EIO);
    engine->RunOnePass();
    EXPECT_EQ(engine->State(), LineState::Reopening);
}

TEST_F(LineLoss, PendingTasksEndAndOneMessageNamesTheDevice) {
    LoseTheDevice();
    EXPECT_FALSE(engine->CommOpen());
    const auto calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].tag, 1u);
    EXPECT_EQ(calls[0].result, result::kOk);
    // The write on the line has its own failure; what waited behind it ends as deleted.
    EXPECT_EQ(calls[1].tag, 2u);
    EXPECT_EQ(calls[1].result, result::kWriteCall);
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(calls[i].tag, 3u);
        EXPECT_EQ(calls[i].result, result::kDeleted);
    }
    // The periodic read stays for the line's return.
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), 1);
    EXPECT_EQ(engine->AddTask(TaskClass::Page, 1, 3, 0x100, recorder.Tagged(), 0), -1);
    EXPECT_EQ(lineEvents, std::vector<bool>{false});
    ui.RunPosted();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kGoneText});
    // One failure in the log: the write's.
    EXPECT_EQ(Failures(),
              std::vector<std::string>{"SendData, writefile failure(RTU), errReason[0x5]"});
    const size_t logged = logs.size();

    // Ten seconds away: a look each second, nothing said, nothing logged, nothing run.
    port->FailOpen(ENOENT);
    const int opens = port->OpenCalls();
    PassTime(10000);
    EXPECT_EQ(port->OpenCalls() - opens, 10);
    ui.RunPosted();
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(ui.Statuses().empty());
    EXPECT_EQ(logs.size(), logged);
    EXPECT_EQ(recorder.Calls().size(), 4u);
    EXPECT_EQ(engine->State(), LineState::Reopening);
}

TEST_F(LineLoss, DeviceBackOpensTheSameDeviceWithTheSameSettings) {
    StartLine({.BaudIndex = 2, .PortIndex = 1, .ParityIndex = 0});
    LoseTheDevice();
    port->FailOpen(ENOENT);
    PassTime(1000);
    EXPECT_FALSE(engine->CommOpen());

    DeviceBack();
    clock.Advance(999);
    EXPECT_FALSE(engine->RunOnePass());
    clock.Advance(1);
    engine->RunOnePass();
    EXPECT_EQ(engine->State(), LineState::Open);
    EXPECT_EQ(port->OpenedPath(), "/dev/ttyS1");
    EXPECT_EQ(port->Config().baud, 9600);
    EXPECT_EQ(port->Config().parity, 'N');
    EXPECT_EQ(lineEvents, (std::vector<bool>{false, true}));
    EXPECT_EQ(logs.back().text, "OpenPort, [COM2(/dev/ttyS1)] is back, on-line again");
    EXPECT_EQ(logs.back().success, 0);
    ui.RunPosted();
    EXPECT_EQ(ui.Statuses(),
              std::vector<std::string>{"串口[COM2(/dev/ttyS1)]已经重新连接, 恢复在线"});
    EXPECT_EQ(ui.Messages().size(), 1u);
    // The line works again.
    ASSERT_EQ(engine->AddTask(TaskClass::Page, 1, 3, 0x100, recorder.Tagged(4), 0), 0);
    RunPasses();
    EXPECT_EQ(recorder.Calls().back().tag, 4u);
    EXPECT_EQ(recorder.Calls().back().result, result::kOk);
}

TEST_F(LineLoss, OfflineStopsTheAttempts) {
    LoseTheDevice();
    port->FailOpen(ENOENT);
    PassTime(2000);
    const int opens = port->OpenCalls();
    EXPECT_EQ(engine->Connect(0), 0);
    EXPECT_EQ(engine->State(), LineState::Closed);
    DeviceBack();
    PassTime(5000);
    EXPECT_EQ(port->OpenCalls(), opens);
    EXPECT_FALSE(engine->CommOpen());
    EXPECT_EQ(lineEvents, std::vector<bool>{false});
}

}  // namespace

}  // namespace vantaro
