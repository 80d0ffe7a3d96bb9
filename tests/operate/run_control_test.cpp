// The run-control panel on the simulated line: run commands to one drive or to all, the jog
// toggle, the setpoint with its read-back, the retry rule, listen mode and the lock box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "comm/comm_settings.h"
#include "comm/register_map.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "operate/run_control.h"
#include "params/param_page.h"
#include "params/param_value_table.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

constexpr uint8_t kFirst = 1;
constexpr uint8_t kSecond = 2;
// Only this drive is created with a password, so it is the only one that can be locked and
// unlocked.
constexpr uint8_t kLocked = 3;  // password 812

struct Write {
    int node;
    int reg;
    int value;
    // The defaulted comparison lets whole vectors of writes be compared in a single EXPECT_EQ.
    bool operator==(const Write&) const = default;
};

class RunControlTest : public AppOnSimulatedLine {
  protected:
    // The three drives are added straight into the node table, with type 0 and standby status,
    // without a discovery. Then the line is opened and the first two drives are bound to the
    // slots. Each finished command's outcome is appended to done, so tests can check both the
    // count and the success of completions.
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        for (uint8_t node : {kFirst, kSecond, kLocked}) {
            line->AddDrive(node, 0, node == kLocked ? std::optional<uint16_t>(812) : std::nullopt);
            app->Nodes().SetDriveType(node, 0);
            app->Nodes().SetStatus(node, kStatusStandby);
        }
        ASSERT_EQ(engine->Connect(1), 0);
        app->Selection().BindSlot(0, kFirst);
        app->Selection().BindSlot(1, kSecond);
        // The page stays empty: only the panel's traffic is on the line.
        panel().ListenCommandDone([this](RunCommand, bool ok) { done.push_back(ok); });
        Pump();
    }

    RunControl& panel() { return app->Control(); }

    // Finds the list item whose node matches and selects it. The pump lets the setpoint read that
    // a selection starts finish before the target is checked. Node 0 is the "所有" item.
    void Select(int node) {
        const std::vector<int>& items = panel().ItemNodes();
        for (int item = 0; item < static_cast<int>(items.size()); ++item) {
            if (items[item] == node) panel().OnSelectItem(item);
        }
        Pump();
        ASSERT_EQ(panel().Node(), node);
    }

    // The single-register writes on the line since the last call.
    std::vector<Write> NewWrites() {
        std::vector<Write> writes;
        const std::vector<sim::SimRequest> requests = bus->Requests();
        for (size_t i = seen; i < requests.size(); ++i) {
            if (requests[i].function == 6)
                writes.push_back({requests[i].node, requests[i].address, requests[i].word});
        }
        seen = requests.size();
        return writes;
    }

    size_t seen = 0;
    std::vector<bool> done;
};

TEST_F(RunControlTest, TheListHoldsAllAndTheMonitoredNodes) {
    // Item 0 is always node 0, meaning every drive; the monitored slots follow in slot order.
    EXPECT_EQ(panel().ItemNodes(), (std::vector<int>{0, kFirst, kSecond}));
    EXPECT_EQ(panel().ItemText(0), "所有");
    EXPECT_EQ(panel().ItemText(2), "2");
    // A target that leaves the list gives way to the page node.
    Select(kFirst);
    // Once kFirst leaves the slots, the panel's target moves to the page node, item 1 of the new
    // list, and not to "所有".
    app->Selection().SetPageNode(kSecond);
    app->Selection().BindSlot(0, 0);
    Pump();
    EXPECT_EQ(panel().ItemNodes(), (std::vector<int>{0, kSecond}));
    EXPECT_EQ(panel().Node(), kSecond);
    EXPECT_EQ(panel().SelectedItem(), 1);
}

// "所有" moves every drive at once: it is the target only once the person chose it, never
// after a start or a discovery.
TEST_F(RunControlTest, TheTargetIsADriveUntilAllIsChosen) {
    // Started with two monitored drives and no page drive: the first of them.
    EXPECT_EQ(panel().Node(), kFirst);
    EXPECT_EQ(panel().SelectedItem(), 1);
    // A discovery from an empty list: its first drive is the page drive and the target.
    constexpr uint8_t kFound = 4;
    // The new drive is added after both slots are emptied, so the list is empty when the discovery
    // finds it.
    line->AddDrive(kFound, 0);
    app->Selection().BindSlot(0, 0);
    app->Selection().BindSlot(1, 0);
    Pump();
    ui.AnswerNodeRange(kFound, kFound);
    app->Commands().OnAddNode();
    Pump();
    ASSERT_EQ(app->Selection().PageNode(), kFound);
    EXPECT_EQ(panel().Node(), kFound);
    EXPECT_EQ(panel().ItemText(panel().SelectedItem()), "4");
    // The page drive comes before the first monitored one.
    app->Selection().BindSlot(0, 0);
    // The page node is set while slot 0 is empty, and slot 1 gets the same drive. The target
    // becomes the page drive even though kFirst is listed first.
    app->Selection().SetPageNode(kLocked);
    app->Selection().BindSlot(0, kFirst);
    app->Selection().BindSlot(1, kLocked);
    Pump();
    EXPECT_EQ(panel().Node(), kLocked);
    // Chosen, "所有" stays while the list changes.
    Select(0);
    app->Selection().BindSlot(0, kSecond);
    Pump();
    EXPECT_EQ(panel().Node(), 0);
    EXPECT_EQ(panel().SelectedItem(), 0);
}

// A command that moves drives asks before it goes to every drive, with its button's text, and
// Cancel sends nothing; a stop never asks, as stopping is the safe direction.
TEST_F(RunControlTest, ACommandToAllAsksFirstAndAStopNever) {
    Select(0);
    NewWrites();
    // Each button is answered Cancel. Each still asks a question with its own label, and no write
    // goes out.
    for (RunButton button : {RunButton::ForwardRun, RunButton::ReverseJog, RunButton::Reset}) {
        ui.AnswerNext(false);
        panel().OnRunButton(button);
    }
    ui.AnswerNext(false);
    // A cancelled setpoint to every drive returns false and sends nothing.
    EXPECT_FALSE(panel().OnSetSetpoint("300"));
    Pump();
    EXPECT_TRUE(NewWrites().empty());
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(ui.Questions(), (std::vector<std::string>{
                                  "将向所有变频器发送[正转运行]命令,确定吗?",
                                  "将向所有变频器发送[反转点动]命令,确定吗?",
                                  "将向所有变频器发送[故障恢复]命令,确定吗?",
                                  "将向所有变频器发送[设置]命令,确定吗?",
                              }));

    // OK sends; the jog started to every drive is stopped without a question, as are the stops.
    panel().OnRunButton(RunButton::ForwardJog);
    Pump();
    ASSERT_EQ(panel().ForwardJogLabel(), "点动停止");
    panel().OnRunButton(RunButton::ForwardJog);
    panel().OnRunButton(RunButton::RampStop);
    panel().OnRunButton(RunButton::CoastStop);
    panel().OnSetSetpoint("300");
    Pump();
    // Node 0 is the broadcast address, so each command is one write to every drive. The writes
    // come in the order of the presses.
    EXPECT_EQ(NewWrites(), (std::vector<Write>{{0, reg::kRunCommand, 3},
                                               {0, reg::kRunCommand, 8},
                                               {0, reg::kRunCommand, 5},
                                               {0, reg::kRunCommand, 6},
                                               {0, reg::kSetpoint, 300}}));
    ASSERT_EQ(ui.Questions().size(), 6u);
    EXPECT_EQ(ui.Questions()[4], "将向所有变频器发送[正转点动]命令,确定吗?");
    EXPECT_EQ(ui.Questions()[5], "将向所有变频器发送[设置]命令,确定吗?");

    // To one drive nothing is asked.
    Select(kFirst);
    panel().OnRunButton(RunButton::ForwardRun);
    Pump();
    // With a single drive as target, the write goes to that node and no question is added.
    EXPECT_EQ(NewWrites(), (std::vector<Write>{{kFirst, reg::kRunCommand, 1}}));
    EXPECT_EQ(ui.Questions().size(), 6u);
}

TEST_F(RunControlTest, ForwardRunToAllIsABroadcastAndEndsEveryJog) {
    app->Nodes().SetJogState(kFirst, kJogForward);
    // kLocked is not in the list, yet its jog state is cleared too. A forward run to every drive
    // ends every jog in the node table.
    app->Nodes().SetJogState(kLocked, kJogReverse);
    Select(0);
    NewWrites();
    panel().OnRunButton(RunButton::ForwardRun);
    Pump();
    EXPECT_EQ(NewWrites(), (std::vector<Write>{{0, reg::kRunCommand, 1}}));
    // A broadcast gets no reply, yet the command still completes once, successfully.
    EXPECT_EQ(done, std::vector<bool>{true});
    for (uint8_t node : {kFirst, kSecond, kLocked})
        EXPECT_EQ(app->Nodes().GetJogState(node), kNotJogging) << int(node);
    // The simulated drive acted on the broadcast, showing it reached drives other than the one
    // selected.
    EXPECT_EQ(bus->ReadRegister(kSecond, reg::kRunStatus), kStatusForward);
}

TEST_F(RunControlTest, AJogButtonTogglesBetweenJogAndJogStop) {
    Select(kFirst);
    NewWrites();
    panel().OnRunButton(RunButton::ForwardJog);
    Pump();
    // While a forward jog runs, its button reads as a jog stop. The reverse button keeps its
    // normal label.
    EXPECT_EQ(panel().ForwardJogLabel(), "点动停止");
    EXPECT_EQ(panel().ReverseJogLabel(), "反转点动");
    panel().OnRunButton(RunButton::ForwardJog);
    Pump();
    EXPECT_EQ(panel().ForwardJogLabel(), "正转点动");
    panel().OnRunButton(RunButton::ReverseJog);
    Pump();
    EXPECT_EQ(panel().ReverseJogLabel(), "点动停止");
    // Three presses give three writes. The second press on the forward jog sends a different value
    // from the first, which is the toggle.
    EXPECT_EQ(NewWrites(), (std::vector<Write>{{kFirst, reg::kRunCommand, 3},
                                               {kFirst, reg::kRunCommand, 8},
                                               {kFirst, reg::kRunCommand, 4}}));
    // The labels follow the target.
    Select(kSecond);
    // Jog labels are kept per node, so the second drive, which never jogged, shows the normal
    // label.
    EXPECT_EQ(panel().ReverseJogLabel(), "反转点动");
}

TEST_F(RunControlTest, ASetpointIsWrittenInTwosComplementAndReadBack) {
    Select(kFirst);
    NewWrites();
    panel().OnSetSetpoint("-500");
    Pump();
    // -500 is sent as the 16-bit two's complement, 65536 - 500 = 65036 = 0xFE0C.
    EXPECT_EQ(NewWrites(), (std::vector<Write>{{kFirst, reg::kSetpoint, 0xFE0C}}));
    // The panel's value comes from the read-back, which decodes the word as signed again.
    EXPECT_EQ(panel().Setpoint(), -500);
    EXPECT_EQ(bus->Requests().back().function, 3);  // the read-back
    // The other drive's setpoint is read when it is chosen.
    bus->SetRegister(kSecond, reg::kSetpoint, 1234);
    Select(kSecond);
    EXPECT_EQ(panel().Setpoint(), 1234);
}

TEST_F(RunControlTest, ABadSetpointIsRefusedBeforeAnythingIsSent) {
    Select(kFirst);
    NewWrites();
    // Two inputs are out of range and two are not integers; an empty string counts as not an
    // integer. All four are refused before any write.
    for (const char* typed : {"12000", "-10001", "12a", ""})
        panel().OnSetSetpoint(typed);
    Pump();
    EXPECT_TRUE(NewWrites().empty());
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{"请输入一个介于 -10000 和 10000 之间的整数。",
                                        "请输入一个介于 -10000 和 10000 之间的整数。",
                                        "请输入一个整数。", "请输入一个整数。"}));
}

TEST_F(RunControlTest, TransfersWaitForTheRunningOneAndTheListStaysMeanwhile) {
    Select(kFirst);
    NewWrites();
    // While the first write runs, only one transfer can wait. A later request replaces the waiting
    // one, so 200 is never sent.
    panel().OnSetSetpoint("100");
    panel().OnSetSetpoint("200");
    panel().OnSetSetpoint("300");  // takes the waiting place of 200
    // Changing the target is ignored while a transfer runs, so the writes still go to kFirst.
    panel().OnSelectItem(0);       // refused while a transfer runs
    EXPECT_EQ(panel().Node(), kFirst);
    Pump();
    EXPECT_EQ(NewWrites(),
              (std::vector<Write>{{kFirst, reg::kSetpoint, 100}, {kFirst, reg::kSetpoint, 300}}));
    EXPECT_EQ(panel().Setpoint(), 300);
    EXPECT_FALSE(panel().TransferRunning());
}

TEST_F(RunControlTest, ATimeoutIsRepeatedThreeTimesThenReported) {
    Select(kFirst);
    NewWrites();
    sim::SimFaults silent;
    silent.silent = true;
    bus->SetFaults(kFirst, silent);
    panel().OnRunButton(RunButton::ForwardRun);
    Pump();
    // A timed-out write is sent again three times, four in all. Only then is one message shown and
    // one failed completion reported.
    EXPECT_EQ(NewWrites(), std::vector<Write>(4, {kFirst, reg::kRunCommand, 1}));
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"运行控制命令失败, 命令为[1], 失败原因码为[接收超时]"});
    EXPECT_EQ(done, std::vector<bool>{false});
}

TEST_F(RunControlTest, ADriveExceptionIsReportedAtOnce) {
    Select(kFirst);
    NewWrites();
    sim::SimFaults refusing;
    // The drive answers the run-command register with an exception instead of staying silent.
    refusing.exceptions[reg::kRunCommand] = 3;
    bus->SetFaults(kFirst, refusing);
    panel().OnRunButton(RunButton::Reset);
    Pump();
    // A drive exception is not retried: one write, one message.
    EXPECT_EQ(NewWrites().size(), 1u);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].rfind("运行控制命令失败, 命令为[7], 失败原因码为[", 0), 0u);
}

TEST_F(RunControlTest, WithoutMonitoredNodesOrOffLineTheButtonsSay) {
    app->Selection().BindSlot(0, 0);
    app->Selection().BindSlot(1, 0);
    Pump();
    // With no monitored drive, the button explains why and asks nothing.
    panel().OnRunButton(RunButton::CoastStop);
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"目前的监控节点不存在, 不能实施自由停车操作"});

    app->Selection().BindSlot(0, kFirst);
    // Connect(0) takes the line off. Each of the three actions then offers to go online, and each
    // offer is answered no, so nothing is written.
    engine->Connect(0);
    ui.AnswerNext(false);
    panel().OnRunButton(RunButton::RampStop);
    ui.AnswerNext(false);
    panel().OnSetSetpoint("5");
    ui.AnswerNext(false);
    // The queued "no" is left for the lock-box question; Select itself asks nothing.
    Select(kFirst);
    panel().OnLockBoxClicked();
    EXPECT_EQ(ui.Questions(), (std::vector<std::string>{
                                  "目前处于离线状态,不能减速停车,是否要设置在线状态?",
                                  "目前处于离线状态,不能进行设置通讯值的操作,是否要设置在线状态?",
                                  "目前处于离线状态,不能进行设置密码的操作,是否要设置在线状态?"}));
    EXPECT_TRUE(NewWrites().empty());
}

TEST_F(RunControlTest, InListenModeNothingHappens) {
    Select(kFirst);
    NewWrites();
    CommSettings settings = app->Settings().Load();
    settings.WorkMode = kWorkModeListen;
    app->Settings().Store(settings);
    for (RunButton button : {RunButton::ForwardRun, RunButton::ForwardJog, RunButton::Reset})
        panel().OnRunButton(button);
    panel().OnSetSetpoint("5");
    // In listen mode every control is ignored silently: no message, no question, no password
    // dialog and no write.
    panel().OnLockBoxClicked();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_EQ(ui.PasswordDialogs(), 0);
    EXPECT_TRUE(NewWrites().empty());
}

TEST_F(RunControlTest, TheLockBoxLocksAndUnlocksItsNode) {
    app->Selection().BindSlot(1, kLocked);
    Pump();
    Select(kLocked);
    NewWrites();
    EXPECT_FALSE(panel().LockBoxChecked());
    // Locking asks for no password: one write of the lock value to the lock register locks the
    // drive.
    panel().OnLockBoxClicked();
    Pump();
    EXPECT_TRUE(panel().LockBoxChecked());
    EXPECT_EQ(bus->IsLocked(kLocked), true);

    // A wrong password is still written to the drive. The drive stays locked, the box stays
    // checked and a message is shown.
    ui.AnswerPassword("811");
    panel().OnLockBoxClicked();
    Pump();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"输入密码错误, 解锁失败"});
    EXPECT_TRUE(panel().LockBoxChecked());

    ui.AnswerPassword("812");
    panel().OnLockBoxClicked();
    Pump();
    EXPECT_FALSE(panel().LockBoxChecked());
    EXPECT_EQ(bus->IsLocked(kLocked), false);
    EXPECT_EQ(NewWrites(), (std::vector<Write>{{kLocked, reg::kLock, reg::kLockValue},
                                               {kLocked, reg::kPassword, 811},
                                               {kLocked, reg::kPassword, 812}}));
    // "所有" has no lock.
    Select(0);
    // With "所有" as target the box does nothing. The dialog count stays at the two unlock attempts,
    // and nothing is written.
    panel().OnLockBoxClicked();
    EXPECT_EQ(ui.PasswordDialogs(), 2);
    EXPECT_TRUE(NewWrites().empty());
}

TEST_F(RunControlTest, UnlockingThePageNodeFromThePanelLoadsItsPage) {
    app->Selection().BindSlot(1, kLocked);
    app->Selection().SetPageNode(kLocked);
    Pump();
    // Making the locked drive the page node shows the lock message and leaves its group unloaded.
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"系统已经被锁定,需要输入密码才可以!请首先取消锁定"});
    const int group = app->Page().ShownGroup();
    ASSERT_NE(app->PageTable().GetGroupState(group), GroupState::Loaded);
    Select(kLocked);
    EXPECT_TRUE(panel().LockBoxChecked());
    ui.AnswerPassword("812");
    panel().OnLockBoxClicked();
    Pump();
    EXPECT_FALSE(panel().LockBoxChecked());
    // Unlocking the page node from the panel loads the group that was held back, so the page gets
    // its rows.
    EXPECT_EQ(app->PageTable().GetGroupState(group), GroupState::Loaded);
    EXPECT_FALSE(app->Page().Rows().empty());
}

}  // namespace

}  // namespace vantaro
