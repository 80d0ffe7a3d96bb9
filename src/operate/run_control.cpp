/*
 * Turns the panel's clicks into Commands tasks of the engine: run commands, setpoint transfers and
 * lock toggles for node_, where 0 means every drive. The target list follows the selection's
 * slots, and a new target has its setpoint read. Replies arrive on the communication thread and
 * post what the window shows, so transferRunning_, waiting_ and setpoint_ change only on the
 * window thread. A setpoint transfer is either a write followed by its read-back or a read alone;
 * one runs at a time and at most one waits.
 */
#include "operate/run_control.h"

#include <cerrno>
#include <cstdlib>

#include "base/format_text.h"
#include "base/progress_dlg.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/comm_settings.h"
#include "comm/result_codes.h"
#include "config/drive_types.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"

namespace vantaro {

namespace {

constexpr int kMaxNodeAddress = 247;
constexpr const char* kSetpointName = "通讯给定值";
constexpr const char* kSetpointPrompt =
    "目前处于离线状态,不能进行设置通讯值的操作,是否要设置在线状态?";
constexpr const char* kLockPrompt = "目前处于离线状态,不能进行设置密码的操作,是否要设置在线状态?";
constexpr const char* kBroadcastQuestion = "将向所有变频器发送[%s]命令,确定吗?";
constexpr const char* kSetButton = "设置";

struct ButtonTexts {
    const char* noNode;
    const char* offline;
};

ButtonTexts TextsOf(RunButton button) {
    switch (button) {
        case RunButton::ForwardRun:
            return {"目前的监控节点不存在, 不能实施正转运行操作",
                    "目前处于离线状态,不能正转运行,是否要设置在线状态?"};
        case RunButton::ReverseRun:
            return {"目前的监控节点不存在, 不能实施反转运行操作",
                    "目前处于离线状态,不能反转运行,是否要设置在线状态?"};
        case RunButton::ForwardJog:
            return {"目前的监控节点不存在, 不能实施点动正转操作",
                    "目前处于离线状态,不能点动正转,是否要设置在线状态?"};
        case RunButton::ReverseJog:
            return {"目前的监控节点不存在, 不能实施点动反转操作",
                    "目前处于离线状态,不能点动反转,是否要设置在线状态?"};
        case RunButton::RampStop:
            return {"目前的监控节点不存在, 不能实施减速停车操作",
                    "目前处于离线状态,不能减速停车,是否要设置在线状态?"};
        case RunButton::CoastStop:
            return {"目前的监控节点不存在, 不能实施自由停车操作",
                    "目前处于离线状态,不能自由停车,是否要设置在线状态?"};
        case RunButton::Reset:
            break;
    }
    return {"目前的监控节点不存在, 不能实施故障恢复操作",
            "目前处于离线状态,不能故障恢复,是否要设置在线状态?"};
}

// Stopping is the safe direction: a stop goes to every drive without a question.
bool IsStop(RunCommand command) {
    return command == RunCommand::RampStop || command == RunCommand::CoastStop ||
           command == RunCommand::JogStop;
}

// Only a jog command leaves a jog direction; a run, a stop, JogStop and a fault reset all store
// kNotJogging.
uint32_t JogStateAfter(RunCommand command) {
    if (command == RunCommand::ForwardJog) return kJogForward;
    if (command == RunCommand::ReverseJog) return kJogReverse;
    return kNotJogging;
}

// A whole decimal number, nothing else around it.
std::optional<long> WholeNumber(const std::string& text) {
    // Only spaces are skipped, on both sides: " 12 " gives 12, while "12a", "" or a tab are
    // refused.
    const char* start = text.c_str();
    while (*start == ' ')
        ++start;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    while (end != nullptr && *end == ' ')
        ++end;
    // end == start means no digits at all; ERANGE catches a number beyond long, which strtol would
    // otherwise return clamped.
    if (end == start || *end != '\0' || errno == ERANGE) return std::nullopt;
    return value;
}

}  // namespace

RunControl::RunControl(CCommEngine& engine, SharedCommSettings& settings, NodeTable& nodes,
                       NodeSelection& selection, NodeCommands& commands, CProgressDlg& progress,
                       Ui& ui)
    : engine_(engine),
      settings_(settings),
      nodes_(nodes),
      selection_(selection),
      commands_(commands),
      progress_(progress),
      ui_(ui),
      owner_(ui, progress),
      lock_(engine, nodes, progress, ui, TaskClass::Commands),
      broadcastJog_(kNotJogging) {
    // Each lock change re-shows the box from the node table before the panel's own listener hears
    // of it.
    lock_.ListenChanged([this](int node, bool locked) {
        RefreshLockBox();
        if (lockChanged_) lockChanged_(node, locked);
    });
}

// In listen mode the panel only watches: run buttons, the setpoint and the lock box all return
// before asking anything of the line.
bool RunControl::Listening() const {
    return settings_.Load().WorkMode == kWorkModeListen;
}

void RunControl::Notify(unsigned changes) {
    for (const auto& listener : listeners_)
        listener(changes);
}

std::string RunControl::ItemText(int item) const {
    if (item < 0 || item >= static_cast<int>(itemNodes_.size())) return {};
    return item == 0 ? std::string("所有") : FormatText("%d", itemNodes_[item]);
}

// Rebuilds the list from the selection's slots and keeps the current target when it is still
// listed. Example: slots bound to 3 and 5 with target 5 give items {0, 3, 5} and select item 2;
// with target 7 nothing matches, so the target moves to DefaultTarget and its setpoint is read.
void RunControl::RefreshNodeList() {
    itemNodes_.assign(1, 0);
    const int node = node_.load();
    // "所有" moves every drive at once: it stays the target only when the person chose it.
    int selected = node == 0 && broadcastChosen_ ? 0 : -1;
    for (int slot = 0; slot < NodeSelection::kSlots; ++slot) {
        const int address = selection_.SlotNode(slot);
        if (address < 1 || address > 254) continue;
        itemNodes_.push_back(address);
        if (address == node) selected = static_cast<int>(itemNodes_.size()) - 1;
    }
    // The old target is gone; if DefaultTarget is a page node missing from the list, selected_
    // stays -1 and no item shows.
    if (selected < 0) {
        node_.store(DefaultTarget());
        for (int item = 0; item < static_cast<int>(itemNodes_.size()); ++item) {
            if (itemNodes_[item] == node_.load()) selected = item;
        }
        ReadSetpoint();
    }
    selected_ = selected;
    Notify(kControlList | kControlLock | kControlJog);
}

// With no page node in 1..254 and no monitored node, the list holds only "所有" and the target
// becomes 0.
int RunControl::DefaultTarget() const {
    const int page = selection_.PageNode();
    if (page >= 1 && page <= 254) return page;
    return itemNodes_.size() > 1 ? itemNodes_[1] : 0;
}

void RunControl::OnSelectItem(int item) {
    if (item < 0 || item >= static_cast<int>(itemNodes_.size())) return;
    // Refused while a transfer runs, since its replies are matched against node_; the notice makes
    // the widget show selected_ again.
    if (transferRunning_) {
        // The list goes back to the target whose setpoint is on its way.
        Notify(kControlList);
        return;
    }
    selected_ = item;
    node_.store(itemNodes_[item]);
    broadcastChosen_ = item == 0;
    RefreshLockBox();
    // The setpoint is read unless the panel only listens on a closed line.
    if (engine_.CommOpen() || !Listening()) ReadSetpoint();
    Notify(kControlJog | kControlList);
}

// For target 0 this is the state left by the last acknowledged broadcast; otherwise it is the node
// table's.
uint32_t RunControl::JogState() const {
    const int node = node_.load();
    return node == 0 ? broadcastJog_.load() : nodes_.GetJogState(node);
}

std::string RunControl::ForwardJogLabel() const {
    return JogState() == kJogForward ? "点动停止" : "正转点动";
}

std::string RunControl::ReverseJogLabel() const {
    return JogState() == kJogReverse ? "点动停止" : "反转点动";
}

std::string RunControl::ButtonText(RunButton button) const {
    switch (button) {
        case RunButton::ForwardJog:
            return ForwardJogLabel();
        case RunButton::ReverseJog:
            return ReverseJogLabel();
        case RunButton::ForwardRun:
            return "正转运行";
        case RunButton::ReverseRun:
            return "反转运行";
        case RunButton::CoastStop:
            return "自由停车";
        case RunButton::RampStop:
            return "减速停车";
        case RunButton::Reset:
            break;
    }
    return "故障恢复";
}

bool RunControl::ConfirmBroadcast(const std::string& buttonText) {
    return node_.load() != 0 || ui_.ask(FormatText(kBroadcastQuestion, buttonText.c_str()));
}

// Checks run in order: listen mode, no monitored node, going on-line, then the broadcast question;
// a refusal at any step sends nothing.
void RunControl::OnRunButton(RunButton button) {
    if (Listening()) return;
    const ButtonTexts texts = TextsOf(button);
    // Only "所有" is listed, so there is no drive to address.
    if (itemNodes_.size() == 1) {
        ui_.message(texts.noNode);
        return;
    }
    if (!commands_.EnsureOnline(texts.offline)) return;
    RunCommand command = RunCommand::FaultReset;
    switch (button) {
        case RunButton::ForwardJog:
            // The second argument tells JogCommand whether the target already jogs forward,
            // matching what ForwardJogLabel shows.
            command = JogCommand(true, JogState() == kJogForward);
            break;
        case RunButton::ReverseJog:
            command = JogCommand(false, JogState() == kJogReverse);
            break;
        case RunButton::ForwardRun:
            command = RunCommand::ForwardRun;
            break;
        case RunButton::ReverseRun:
            command = RunCommand::ReverseRun;
            break;
        case RunButton::CoastStop:
            command = RunCommand::CoastStop;
            break;
        case RunButton::RampStop:
            command = RunCommand::RampStop;
            break;
        case RunButton::Reset:
            break;
    }
    if (!IsStop(command) && !ConfirmBroadcast(ButtonText(button))) return;
    SendCommand(node_.load(), command);
}

bool RunControl::SendCommand(int node, RunCommand command) {
    const RunContext context{static_cast<uint16_t>(command), 0};
    if (QueueRunCommand(engine_, TaskClass::Commands, static_cast<uint8_t>(node), command,
                        Bind<&RunControl::OnRunReply>(*this, context)) == 0) {
        return true;
    }
    // The engine refused the task: the listener hears of the failure at once, on the calling
    // thread.
    if (commandDone_) commandDone_(command, false);
    return false;
}

// Runs on the communication thread; done posts the outcome so listeners hear it on the window
// thread, and a successful command also refreshes the jog labels.
void RunControl::OnRunReply(const RunContext& context, const Reply& reply) {
    const auto command = static_cast<RunCommand>(context.command);
    const auto done = [this, command](bool ok) {
        ui_.post([this, command, ok] {
            if (ok) Notify(kControlJog);
            if (commandDone_) commandDone_(command, ok);
        });
    };
    if (reply.Deleted()) {
        done(false);
        return;
    }
    // A local failure is queued again to reply.node with retry one higher while retry is below
    // kLocalRetries; if that queue fails, the chain ends.
    if (reply.result >= result::kLocalFailureFirst && context.retry < result::kLocalRetries) {
        const RunContext again{context.command, static_cast<uint8_t>(context.retry + 1)};
        if (QueueRunCommand(engine_, TaskClass::Commands, reply.node, command,
                            Bind<&RunControl::OnRunReply>(*this, again)) != 0) {
            done(false);
        }
        return;
    }
    if (!reply.Ok()) {
        owner_.ShowMessageLater(FormatText("运行控制命令失败, 命令为[%d], 失败原因码为[%s]",
                                           context.command, ResultText(reply.result)));
        done(false);
        return;
    }
    StoreJogState(reply.node, JogStateAfter(command));
    done(true);
}

// A broadcast updates broadcastJog_ and every address 1..247 whose drive type is known, so each
// node's labels agree with what was sent to all.
void RunControl::StoreJogState(int node, uint32_t jogState) {
    if (node != kBroadcastNode) {
        nodes_.SetJogState(node, jogState);
        return;
    }
    broadcastJog_.store(jogState);
    for (int address = 1; address <= kMaxNodeAddress; ++address) {
        if (nodes_.GetDriveType(address) != kNoDriveType) nodes_.SetJogState(address, jogState);
    }
}

// Returns false only for refusals before anything is queued; true once StartTransfer has the
// request, which reports a refused queue through the setpoint listener.
bool RunControl::OnSetSetpoint(const std::string& text) {
    if (Listening() || !commands_.EnsureOnline(kSetpointPrompt)) return false;
    const std::optional<long> value = WholeNumber(text);
    if (!value) {
        ui_.message("请输入一个整数。");
        return false;
    }
    if (*value < kSetpointMin || *value > kSetpointMax) {
        ui_.message(FormatText("请输入一个介于 %d 和 %d 之间的整数。", kSetpointMin, kSetpointMax));
        return false;
    }
    if (!ConfirmBroadcast(kSetButton)) return false;
    StartTransfer({true, static_cast<int32_t>(*value)});
    return true;
}

void RunControl::ReadSetpoint() {
    if (node_.load() == 0) {
        setpoint_ = 0;
        Notify(kControlSetpoint);
        return;
    }
    StartTransfer({false, 0});
}

// A second request while one runs replaces any waiting one, so only the newest waits.
// transferFailed_ is cleared for the chain that starts now.
void RunControl::StartTransfer(const Transfer& transfer) {
    if (transferRunning_) {
        waiting_ = transfer;
        return;
    }
    transferRunning_ = true;
    transferFailed_.store(false);
    // If the engine refuses the first task, the chain ends here on the calling thread, without a
    // posted EndTransfer.
    if (!QueueSetpoint(transfer.write, node_.load(), {transfer.value, 0})) {
        transferRunning_ = false;
        if (setpointDone_) setpointDone_(false);
    }
}

bool RunControl::QueueSetpoint(bool write, int node, const SetpointContext& context) {
    const auto address = static_cast<uint8_t>(node);
    const Completion done = Bind<&RunControl::OnSetpointReply>(*this, context);
    const int added =
        write ? QueueSetpointWrite(engine_, TaskClass::Commands, address, context.value, done)
              : QueueSetpointRead(engine_, TaskClass::Commands, address, done);
    return added == 0;
}

// A write's reply queues a read-back, and only a read ends the transfer with a value for the
// field.
void RunControl::OnSetpointReply(const SetpointContext& context, const Reply& reply) {
    const int node = node_.load();
    // A broadcast has no read-back; a chain whose target changed ends unseen.
    if (reply.node != node || node == 0 || reply.Deleted()) {
        if (!reply.Ok()) transferFailed_.store(true);
        EndTransfer(std::nullopt);
        return;
    }
    const bool write = reply.function == kFunctionWrite;
    // Local failures are retried as in OnRunReply, counted per step, since the read-back starts at
    // retry 0.
    if (reply.result >= result::kLocalFailureFirst && context.retry < result::kLocalRetries) {
        const SetpointContext again{context.value, static_cast<uint8_t>(context.retry + 1)};
        if (!QueueSetpoint(write, node, again)) FailTransfer();
        return;
    }
    if (write) {
        if (!reply.Ok()) {
            transferFailed_.store(true);
            owner_.ShowMessageLater(
                FormatText("写%s失败, 失败原因码为[%s]", kSetpointName, ResultText(reply.result)));
        }
        // The field shows what the drive holds, whether the write was taken or not.
        if (!QueueSetpoint(false, node, {0, 0})) FailTransfer();
        return;
    }
    if (reply.Ok()) {
        EndTransfer(SetpointFromRegister(reply.value));
        return;
    }
    // A failed read shows 0 in the field, after the message.
    transferFailed_.store(true);
    owner_.ShowMessageLater(
        FormatText("读%s失败, 失败原因码为[%s]", kSetpointName, ResultText(reply.result)));
    EndTransfer(0);
}

// Posted, so the window thread clears transferRunning_ before starting any waiting transfer;
// otherwise StartTransfer would only park it again in waiting_.
void RunControl::EndTransfer(std::optional<int32_t> value) {
    ui_.post([this, value] {
        transferRunning_ = false;
        if (value) {
            setpoint_ = *value;
            Notify(kControlSetpoint);
        }
        if (setpointDone_) setpointDone_(!transferFailed_.load());
        if (waiting_) {
            const Transfer next = *waiting_;
            waiting_.reset();
            StartTransfer(next);
        }
    });
}

void RunControl::FailTransfer() {
    transferFailed_.store(true);
    EndTransfer(std::nullopt);
}

bool RunControl::LockBoxChecked() const {
    const int node = node_.load();
    return node != 0 && nodes_.GetLocked(node) == 1;
}

void RunControl::OnLockBoxClicked() {
    // The box shows the node's flag, whatever the click made of it.
    RefreshLockBox();
    // No toggle for target 0, in listen mode or while a progress operation runs.
    if (Listening() || node_.load() == 0 || progress_.OperationInProgress()) return;
    if (!commands_.EnsureOnline(kLockPrompt)) return;
    lock_.Toggle(node_.load());
}

}  // namespace vantaro
