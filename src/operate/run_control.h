#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/progress_owner.h"
#include "comm/register_map.h"
#include "comm/task_completion.h"
#include "params/lock_toggle.h"

namespace vantaro {

class CCommEngine;
class CProgressDlg;
class NodeCommands;
class NodeSelection;
class NodeTable;
class SharedCommSettings;
class Ui;

// The panel's seven run buttons.
enum class RunButton { ForwardJog, ReverseJog, ForwardRun, ReverseRun, CoastStop, RampStop, Reset };

// What a change of the panel's state touched, as bits.
enum ControlChange : unsigned {
    kControlList = 1,      // the target list or its selection
    kControlJog = 2,       // the jog buttons' labels
    kControlSetpoint = 4,  // the setpoint field
    kControlLock = 8,      // the "密码锁定" box
};

// "操作控制": run commands to the target (a monitored node, or every drive at once), the
// communication setpoint and the target's password lock. The panel widget shows this state and
// forwards clicks to it. Public members run on the window thread; completions run on the
// communication thread and post what the window must show.
class RunControl {
  public:
    static constexpr int32_t kSetpointMin = -10000;
    static constexpr int32_t kSetpointMax = 10000;

    RunControl(CCommEngine& engine, SharedCommSettings& settings, NodeTable& nodes,
               NodeSelection& selection, NodeCommands& commands, CProgressDlg& progress, Ui& ui);
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // Told on the window thread what changed.
    void ListenChanges(std::function<void(unsigned changes)> listener) {
        listeners_.push_back(std::move(listener));
    }
    // Told on the window thread when a run command's chain has ended: its command, and
    // whether the drive took it.
    void ListenCommandDone(std::function<void(RunCommand, bool ok)> listener) {
        commandDone_ = std::move(listener);
    }
    // Told on the window thread when the lock box has locked or unlocked a node.
    void ListenLockChanged(std::function<void(int node, bool locked)> listener) {
        lockChanged_ = std::move(listener);
    }
    // Told on the window thread when a setpoint transfer has ended, read-back included.
    void ListenSetpointDone(std::function<void(bool ok)> listener) {
        setpointDone_ = std::move(listener);
    }

    // The target list: item 0 "所有", then the monitored nodes.
    void RefreshNodeList();
    const std::vector<int>& ItemNodes() const { return itemNodes_; }
    std::string ItemText(int item) const;
    // The selected item, or -1 for none.
    int SelectedItem() const { return selected_; }
    // The target: 0 for every drive.
    int Node() const { return node_.load(); }
    // The person chose an item. Refused while a setpoint transfer runs.
    void OnSelectItem(int item);

    void OnRunButton(RunButton button);
    // Sends a command to a node (0: every drive) with the buttons' retry rule; false when the
    // engine refused it. ListenCommandDone tells how it ended.
    bool SendCommand(int node, RunCommand command);
    std::string ForwardJogLabel() const;
    std::string ReverseJogLabel() const;
    // What a run button reads now: the jog buttons follow the target's jog state.
    std::string ButtonText(RunButton button) const;

    // The setpoint field.
    int32_t Setpoint() const { return setpoint_; }
    // "设置" with the field's text; false when refused before anything was asked of the line.
    bool OnSetSetpoint(const std::string& text);
    // Reads the target's setpoint into the field. A transfer asked for while another runs
    // waits for it; a newer one takes the place of one still waiting.
    void ReadSetpoint();
    bool TransferRunning() const { return transferRunning_; }

    // Set exactly when the target is a node believed locked.
    bool LockBoxChecked() const;
    void OnLockBoxClicked();
    void RefreshLockBox() { Notify(kControlLock); }

  private:
    struct RunContext {
        uint16_t command;
        uint8_t retry;
    };
    struct SetpointContext {
        int32_t value;
        uint8_t retry;
    };
    struct Transfer {
        bool write;
        int32_t value;
    };

    bool Listening() const;
    // The page node, else the first monitored node: never "所有" unless chosen.
    int DefaultTarget() const;
    // A command to every drive is sent only once the person said yes to it.
    bool ConfirmBroadcast(const std::string& buttonText);
    void OnRunReply(const RunContext& context, const Reply& reply);
    void StoreJogState(int node, uint32_t jogState);
    uint32_t JogState() const;
    void StartTransfer(const Transfer& transfer);
    bool QueueSetpoint(bool write, int node, const SetpointContext& context);
    void OnSetpointReply(const SetpointContext& context, const Reply& reply);
    // Communication thread: the transfer has ended; value is what the field shows now.
    void EndTransfer(std::optional<int32_t> value);
    void FailTransfer();
    void Notify(unsigned changes);

    CCommEngine& engine_;
    SharedCommSettings& settings_;
    NodeTable& nodes_;
    NodeSelection& selection_;
    NodeCommands& commands_;
    CProgressDlg& progress_;
    Ui& ui_;
    ProgressOwner owner_;
    LockToggle lock_;
    std::vector<std::function<void(unsigned)>> listeners_;
    std::function<void(RunCommand, bool)> commandDone_;
    std::function<void(bool)> setpointDone_;
    std::function<void(int, bool)> lockChanged_;

    std::vector<int> itemNodes_{0};
    int selected_ = 0;
    std::atomic<int> node_{0};
    bool broadcastChosen_ = false;
    // "所有" has no node record: the jog state of the last broadcast is kept here.
    std::atomic<uint32_t> broadcastJog_;

    int32_t setpoint_ = 0;
    bool transferRunning_ = false;
    std::optional<Transfer> waiting_;
    std::atomic<bool> transferFailed_{false};
};

}  // namespace vantaro
