/*
 * Drives the tool as a person would, beside the soak's other work. The constructor registers
 * listeners that add to the Figures counters. Run runs on its own thread until the end time and
 * posts work to the window thread: a monitor tick each pass, the three keepers each second, a
 * command after a random 300 to 1200 ms gap, and an export every 20 s. The flags analogOpen_,
 * terminalOpen_ and setpointPending_ belong to the window thread. After Run, StopScopes dismisses
 * both scopes and WaitForCommands checks that each run command told its end exactly once.
 */
#include "soak_control.h"

#include <thread>
#include <vector>

#include "base/format_text.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "config/scope_channel_tables.h"
#include "nodes/node_table.h"
#include "soak_line.h"

namespace vantaro::soak {

namespace {

constexpr auto kViewTimer = std::chrono::milliseconds(100);
constexpr auto kKeeperPeriod = std::chrono::seconds(1);
constexpr auto kExportPeriod = std::chrono::seconds(20);
constexpr int kFastestCommandMs = 300;
constexpr int kSlowestCommandMs = 1200;
constexpr uint32_t kFifthOfASecond = 7;  // the refresh rate "1/5秒"
constexpr int kTimeBase200ms = 0;
constexpr int kButtons = 7;

}  // namespace

ControlDriver::ControlDriver(AppContext& app, SoakUi& ui, WindowThread& window, sim::SimBus& bus,
                             Figures& figures, const std::string& folder, unsigned seed)
    : app_(app),
      ui_(ui),
      window_(window),
      bus_(bus),
      figures_(figures),
      folder_(folder),
      random_(seed) {
    // Every end is counted, and an end counts as taken only when ok. WaitForCommands compares
    // runCommandsEnded with runCommands.
    app_.Control().ListenCommandDone([this](RunCommand, bool ok) {
        ++figures_.runCommandsEnded;
        if (ok) ++figures_.runCommandsTaken;
    });
    app_.Control().ListenSetpointDone([this](bool ok) { OnSetpointDone(ok); });
    app_.Analog().Sampler().ListenRepaint([this] { ++figures_.analogCycles; });
    app_.Terminal().Sampler().ListenRepaint([this] { ++figures_.terminalCycles; });
    app_.Monitor().ListenRepaint([this] { ++figures_.monitorRepaints; });
}

void ControlDriver::Run(std::chrono::steady_clock::time_point end) {
    using Steady = std::chrono::steady_clock;
    // The keepers and the first command start now, on the first pass. The first export comes only
    // after one export period.
    auto nextKeep = Steady::now();
    auto nextCommand = Steady::now();
    auto nextExport = Steady::now() + kExportPeriod;
    while (Steady::now() < end) {
        window_.Post([this] { app_.Monitor().OnTick(); });
        if (Steady::now() >= nextKeep) {
            // Adding the period keeps a fixed one-second beat. If a pass runs late, the following
            // passes post again until the beat has caught up.
            nextKeep += kKeeperPeriod;
            window_.Post([this] {
                KeepMonitor();
                KeepAnalog();
                KeepTerminal();
            });
        }
        if (Steady::now() >= nextCommand) {
            // The next command is timed from now, not from the last deadline. For example, a draw
            // of 750 means no command for at least 750 ms, checked only every 100 ms or so.
            nextCommand = Steady::now() + std::chrono::milliseconds(std::uniform_int_distribution<>(
                                              kFastestCommandMs, kSlowestCommandMs)(random_));
            window_.Post([this] { Command(); });
        }
        if (Steady::now() >= nextExport) {
            nextExport += kExportPeriod;
            window_.Post([this] { Export(); });
        }
        std::this_thread::sleep_for(kViewTimer);
    }
}

// The person sets every quantity of a drive that comes to the monitor to 1/5 s.
void ControlDriver::KeepMonitor() {
    RunParamMonitor& monitor = app_.Monitor();
    int quantities = 0;
    // Only rows with an address of zero or more count as quantities.
    for (int item = 0; item < monitor.RowCount(); ++item)
        quantities += monitor.Table().GetAddress(item) >= 0 ? 1 : 0;
    for (int slot = 0; slot < 2; ++slot) {
        // A slot is skipped while a dialog is modal, when it holds no node, or when it already has
        // at least as many read tasks as there are quantities. Rates are set again only after a
        // slot's read tasks have dropped below that count.
        if (ui_.Modal() || monitor.GetSlotNode(slot) == 0 || monitor.ReadTasks(slot) >= quantities)
            continue;
        for (int item = 0; item < monitor.RowCount(); ++item)
            monitor.SetItemRate(slot, item, kFifthOfASecond);
    }
}

// The scope's timer runs always; closing and opening it again are the person's.
void ControlDriver::KeepAnalog() {
    AnalogScope& scope = app_.Analog();
    // A true from OnTimer marks the scope as no longer opened here. The timer runs only for a
    // scope this driver opened.
    if (analogOpen_ && scope.OnTimer()) analogOpen_ = false;
    // The scope is opened again only when no dialog is modal, it is not running and the page drive
    // is present.
    if (ui_.Modal() || scope.Running() || !app_.Nodes().IsPresent(kPageDrive)) return;
    // Stopped by its drive's loss, it kept its history: it is closed and opened afresh.
    scope.Open(kPageDrive);
    scope.OnTimeBase(kTimeBase200ms);
    scope.OnStart();
    analogOpen_ = true;
}

void ControlDriver::KeepTerminal() {
    TerminalScope& scope = app_.Terminal();
    if (terminalOpen_ && scope.OnTimer()) terminalOpen_ = false;
    if (ui_.Modal() || scope.Running() || !app_.Nodes().IsPresent(kRunDrive)) return;
    scope.Open(kRunDrive);
    // Takes signals 0, 1, 2 and so on, up to the table's count or the scope's channel limit,
    // whichever is smaller. A count of 10 gives 0 to 9.
    std::vector<uint32_t> signals;
    const uint32_t count = app_.Tables().terminal.count;
    for (uint32_t i = 0; i < count && i < TerminalScope::kChannels; ++i)
        signals.push_back(i);
    // The selection is queued before OnChooseChannels so that its dialog finds an answer.
    ui_.AnswerSelection(signals);
    scope.OnChooseChannels();
    scope.OnTimeBase(kTimeBase200ms);
    scope.OnStart();
    terminalOpen_ = true;
}

void ControlDriver::Command() {
    RunControl& control = app_.Control();
    if (ui_.Modal()) return;
    const std::vector<int>& items = control.ItemNodes();
    int item = -1;
    // item ends as the last row of the run drive, or -1 when that drive is not in the list.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i] == kRunDrive) item = i;
    }
    if (item < 0) return;
    if (control.Node() != kRunDrive) control.OnSelectItem(item);
    if (control.Node() != kRunDrive) return;  // a setpoint transfer still runs
    // One draw in four (0 out of 0 to 3) writes a random setpoint in the allowed range instead of
    // pressing a button.
    if (std::uniform_int_distribution<>(0, 3)(random_) == 0) {
        if (control.TransferRunning()) return;
        const int value = std::uniform_int_distribution<>(RunControl::kSetpointMin,
                                                          RunControl::kSetpointMax)(random_);
        // The write is marked pending and counted only when OnSetSetpoint accepts the text.
        if (!control.OnSetSetpoint(std::to_string(value))) return;
        setpointPending_ = true;
        ++figures_.setpointWrites;
        return;
    }
    // With its drive in the list and the line on-line, each press ends its chain once. While
    // the line's device is away the person waits for it to come back.
    if (!app_.Engine().CommOpen()) return;
    // The press is counted before it is made, so that WaitForCommands can match each end to a
    // press.
    ++figures_.runCommands;
    control.OnRunButton(
        static_cast<RunButton>(std::uniform_int_distribution<>(0, kButtons - 1)(random_)));
}

// Ends of setpoint writes the soak did not start find no pending flag and are ignored.
void ControlDriver::OnSetpointDone(bool ok) {
    if (!setpointPending_) return;
    setpointPending_ = false;
    RunControl& control = app_.Control();
    if (!ok || control.Node() != kRunDrive) return;
    // Reads the register straight from the simulated bus, not through the tool. held is -1 when
    // the bus returns no word.
    const std::optional<uint16_t> word = bus_.ReadRegister(kRunDrive, reg::kSetpoint);
    const int32_t held = word ? SetpointFromRegister(*word) : -1;
    ++figures_.valuesChecked;
    // A confirmed write is one where the drive's register, converted, equals the setpoint the
    // control reports.
    if (word && held == control.Setpoint()) {
        ++figures_.setpointsConfirmed;
        return;
    }
    figures_.WrongValue(FormatText("the setpoint of drive %d reads %d, the drive holds %d",
                                   kRunDrive, control.Setpoint(), held));
}

// "导出数据" of both scopes while they sample, and a look at the cursor's readout.
void ControlDriver::Export() {
    if (ui_.Modal()) return;
    // Each file name is queued just before its export asks for it.
    ui_.AnswerFileName(folder_ + "/analog.csv");
    app_.Analog().OnExport();
    ui_.AnswerFileName(folder_ + "/terminal.csv");
    app_.Terminal().OnExport();
    // Reads the cursor readout at the middle sample of a screen.
    app_.Analog().Readout(kScopeSamplesPerScreen / 2);
    app_.Terminal().Readout(kScopeSamplesPerScreen / 2);
}

void ControlDriver::StopScopes() {
    window_.Call([this] {
        app_.Analog().OnDismiss();
        app_.Terminal().OnDismiss();
    });
}

bool ControlDriver::WaitForCommands(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Polls every 20 ms until the ends catch up with the presses or the limit passes.
    while (figures_.runCommandsEnded.Get() < figures_.runCommands.Get()) {
        if (std::chrono::steady_clock::now() >= end) {
            figures_.Fail(FormatText("%ld run commands never told their end",
                                     figures_.runCommands.Get() - figures_.runCommandsEnded.Get()));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // More ends than presses means some chain told its end twice.
    if (figures_.runCommandsEnded.Get() > figures_.runCommands.Get()) {
        figures_.Fail(FormatText("%ld run commands told their end twice",
                                 figures_.runCommandsEnded.Get() - figures_.runCommands.Get()));
        return false;
    }
    return true;
}

}  // namespace vantaro::soak
