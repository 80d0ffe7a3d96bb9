/*
 * Walks the user guide's tasks in the order Run sets, and each step leaves the state the next one
 * needs. Connect goes online; FindDrives puts drive 1 on the page; SaveParameterSet writes the
 * file CompareAndRestore reads; RunDrives starts the drives the scopes trace. Commands are
 * triggered through the frame's actions once they are enabled. Dialogs go to WithDialog handlers
 * that shoot them and then close them. Long operations are awaited through the progress flag plus
 * a short settle. Any widget, entry or condition that does not appear ends the run through Fail.
 */
#include "tour.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "camera.h"
#include "screen_driver.h"
#include "shell/app_context.h"
#include "ui/frame_commands.h"
#include "ui/main_frame.h"
#include "ui/operate/view_control.h"
#include "ui/operate/view_run_param.h"
#include "ui/params/param_search_pane.h"
#include "ui/params/password_dialog.h"
#include "ui/params/value_editor_dialogs.h"
#include "ui/params/view_select_page.h"
#include "ui/params/view_show_page.h"
#include "ui/qt_ui.h"
#include "ui/scope/analog_scope_dialog.h"
#include "ui/scope/terminal_scope_dialog.h"

namespace vantaro {

namespace {

// Drive 1 runs at 40 Hz and drive 2 at 30 Hz: setpoints in ten-thousandths of the maximum.
constexpr const char* kSetpoint1 = "8000";
// On the same scale as kSetpoint1, where 8000 gives 40 Hz: 6000 gives 40 × 6000 / 8000 = 30 Hz.
constexpr const char* kSetpoint2 = "6000";
// Long enough for a drive to ramp between 0 and 40 Hz at 10 Hz/s.
constexpr int kRampMs = 5000;
// A few divisions of a scope at 200 ms a sample.
constexpr int kSteadyMs = 3000;

// findChild searches all descendants and returns the first widget of that type.
template <class Widget>
Widget& Find(QWidget& parent) {
    auto* widget = parent.findChild<Widget*>();
    if (widget == nullptr) Fail("a widget is missing from " + parent.windowTitle().toStdString());
    return *widget;
}

// Chooses an entry of a list as a person does.
void Pick(QComboBox& list, const char* text) {
    // findText matches exactly and case-sensitively by default.
    const int index = list.findText(text);
    if (index < 0) Fail(std::string("no entry ") + text);
    list.setCurrentIndex(index);
    // setCurrentIndex does not emit activated, the signal for a user's choice, so it is emitted
    // here by hand.
    emit list.activated(index);
}

// The picture is taken first because the 确定 click closes the dialog.
void OkAfterShooting(Camera& camera, const std::string& name, QDialog& dialog) {
    camera.Shoot(dialog, name);
    Click(dialog, "确定");
}

}  // namespace

// Keeps references only; the caller must keep the context, UI, frame and camera alive for the
// whole tour.
Tour::Tour(AppContext& app, QtUi& ui, CMainFrame& frame, Camera& camera, std::string scratch,
           int password)
    : app_(app),
      ui_(ui),
      frame_(frame),
      camera_(camera),
      scratch_(std::move(scratch)),
      password_(password) {}

// The order matters: CompareAndRestore reopens the file SaveParameterSet wrote, Scopes trace the
// drives RunDrives started, and Unlock expects the page's node selection still open to change.
void Tour::Run() {
    Connect();
    FindDrives();
    SaveParameterSet();
    ChangeParameter();
    CompareAndRestore();
    RunDrives();
    Scopes();
    Log();
    Unlock();
}

// Refreshes the frame's command states on every check and waits, up to WaitUntil's default, until
// the action is enabled. A disabled action would ignore trigger().
void Tour::Trigger(int command) {
    QAction* action = frame_.Action(command);
    if (action == nullptr) Fail("no command " + std::to_string(command));
    WaitUntil(action->text().toUtf8().constData(), [&] {
        frame_.RefreshCommands();
        return action->isEnabled();
    });
    action->trigger();
}

bool Tour::Idle() const {
    return !app_.Progress().OperationInProgress();
}

// Idle once the progress flag is clear; the extra 300 ms lets the completion's queued work run.
void Tour::WaitIdle(const char* what) {
    WaitUntil(what, [this] { return Idle(); });
    // The completions' posted work comes after the flag.
    Settle(300);
}

// Waits for a visible progress view whose bar is past a third of its range: value × 3 > maximum,
// so a maximum of 90 needs a value of 31.
void Tour::ShootProgress(const std::string& name) {
    WaitUntil("the progress window", [this] {
        const ProgressView* view = ui_.CurrentProgressView();
        if (view == nullptr || !view->isVisible()) return false;
        const QProgressBar* bar = view->findChild<QProgressBar*>();
        return bar != nullptr && bar->value() * 3 > bar->maximum();
    });
    camera_.Shoot(*ui_.CurrentProgressView(), name);
}

void Tour::Connect() {
    WithDialog(
        "通讯设置", [this] { Trigger(cmd::kCommSettings); },
        [this](QDialog& dialog) {
            camera_.Shoot(dialog, "comm-settings");
            // Accepting would store the simulated device as the user's choice.
            Click(dialog, "取消");
        });
    // Waits until the engine reports the line open, then settles so that the status bar repaints
    // before its picture.
    Trigger(cmd::kOnline);
    WaitUntil("the line", [this] { return app_.Engine().CommOpen(); });
    Settle(400);
    camera_.Shoot(*frame_.statusBar(), "status-bar");
}

void Tour::FindDrives() {
    WithDialog(
        "增加节点", [this] { Trigger(cmd::kAddNode); },
        [this](QDialog& dialog) {
            // Expects exactly two spin boxes, taken in findChildren order as the start and end of
            // the node range, 1 to 5.
            const QList<QSpinBox*> range = dialog.findChildren<QSpinBox*>();
            if (range.size() != 2) Fail("增加节点 has no range");
            range[0]->setValue(1);
            range[1]->setValue(5);
            OkAfterShooting(camera_, "add-node", dialog);
        });
    WaitIdle("the discovery");
    // The discovery's end alone is not enough: the page must show drive 1 with rows loaded and no
    // operation running.
    WaitUntil("the first group of drive 1", [this] {
        return app_.Selection().PageNode() == 1 && !app_.Page().Rows().empty() && Idle();
    });
}

void Tour::SaveParameterSet() {
    // The same path CompareAndRestore imports from.
    const std::string file = scratch_ + "/drive1.krxg";
    WithDialog(
        "the file to save", [this] { Trigger(cmd::kUpload); },
        [&file](QDialog& dialog) { AnswerFileDialog(dialog, file); });
    // Shot while the upload runs, before WaitIdle.
    ShootProgress("upload-progress");
    WaitIdle("the upload");
    if (!QFileInfo::exists(QString::fromStdString(file))) Fail("the upload wrote no file");
}

void Tour::ChangeParameter() {
    auto& pane = Find<ParamSearchPane>(frame_);
    QLineEdit& field = *pane.Field();
    field.setFocus();
    // setText does not emit textEdited, so the search is started by emitting it.
    field.setText("频率");
    emit field.textEdited(field.text());
    Settle(200);
    camera_.Shoot(*frame_.Splitter(), "param-search");

    QListWidget& matches = *pane.Matches();
    // There is no break, so when several rows start with "P0.08" the last of them stays current.
    for (int row = 0; row < matches.count(); ++row) {
        if (matches.item(row)->text().startsWith("P0.08")) matches.setCurrentRow(row);
    }
    // Return in the field picks the current match; the wait below confirms that the list moved to
    // P0.08.
    emit field.returnPressed();
    CViewShowPage& list = *pane.List();
    WaitUntil("P0.08 chosen", [&] {
        const QModelIndex index = list.currentIndex();
        return index.isValid() && index.siblingAtColumn(0).data().toString() == "P0.08";
    });
    // The row is fixed before the editor opens and is used both for the double-click and for the
    // read-back.
    const int row = list.currentIndex().row();
    WithDialog(
        "设置浮点数", [&] { emit list.doubleClicked(list.model()->index(row, 0)); },
        [this](QDialog& dialog) {
            auto* editor = qobject_cast<ValueEditorDialog*>(&dialog);
            if (editor == nullptr) Fail("no value editor");
            editor->ValueField()->setText("45.00");
            OkAfterShooting(camera_, "edit-value", dialog);
        });
    WaitIdle("the write");
    // Column 3 must show the written value read back from the drive, not just the typed text.
    WaitUntil("the value read back",
              [&] { return list.model()->index(row, 3).data().toString() == "45.00"; });
}

// The import dialog stays open while inner WithDialog calls run; for them it is the modal widget
// to skip. The steps load the file, pick node 1, compare, download and exit.
void Tour::CompareAndRestore() {
    const std::string file = scratch_ + "/drive1.krxg";
    WithDialog(
        "文件导入", [this] { Trigger(cmd::kDownload); },
        [&](QDialog& import) {
            WithDialog(
                "the file to open", [&] { Click(import, "文件选择"); },
                [&](QDialog& dialog) { AnswerFileDialog(dialog, file); });
            auto& tree = Find<QTreeWidget>(import);
            WaitUntil("the file's groups", [&] { return tree.topLevelItemCount() > 0; });
            WithDialog(
                "选择下载节点", [&] { Click(import, "节点选择"); },
                [](QDialog& dialog) {
                    Choose(dialog, {"节点1"});
                    Click(dialog, "确定");
                });
            camera_.Shoot(import, "file-import");
            WithDialog(
                "比较结果", [&] { Click(import, "比较"); },
                [this](QDialog& dialog) {
                    camera_.Shoot(dialog, "differences");
                    Click(dialog, "关闭");
                });
            // The comparison must be idle before 下载, or the download would start while an
            // operation is still in progress.
            WaitIdle("the comparison");
            Click(import, "下载");
            WaitIdle("the download");
            Click(import, "退出");
        });
}

void Tour::SetControlTarget(int node) {
    QComboBox& targets = *Find<CViewControl>(frame_).NodeList();
    // The list entries are the node numbers as plain text, so drive 2 is found as "2".
    const int index = targets.findText(QString::number(node));
    if (index < 0) Fail("the control panel does not offer drive " + std::to_string(node));
    targets.setCurrentIndex(index);
    emit targets.activated(index);
    WaitUntil("the control target", [&] { return app_.Control().Node() == node && Idle(); });
}

void Tour::RunDrives() {
    WithDialog(
        "选择运行状态监控节点", [this] { Trigger(cmd::kSwitchMonitorNode); },
        [this](QDialog& dialog) {
            Choose(dialog, {"节点1", "节点2"});
            OkAfterShooting(camera_, "select-monitor", dialog);
        });

    auto& control = Find<CViewControl>(frame_);
    // Drive 2 comes first, so drive 1 is the control target left afterwards; RampStopAndRunAgain's
    // clicks act on it.
    for (const auto& [node, setpoint] : {std::pair{2, kSetpoint2}, std::pair{1, kSetpoint1}}) {
        SetControlTarget(node);
        control.SetpointEdit()->setText(setpoint);
        Click(control, "设置");
        WaitIdle("the setpoint");
        Click(control, "正转运行");
        WaitIdle("the run command");
    }
    // From 0 to 40 Hz at 10 Hz/s takes 4 s; the 5 s wait leaves 1 s at speed.
    Settle(kRampMs);

    auto& monitor = Find<CViewRunParam>(frame_);
    // A point 2 pixels right of column 2's left edge and 5 pixels down, the spot the popup menu is
    // prepared for.
    const QPoint drive1(monitor.columnViewportPosition(2) + 2, 5);
    if (!monitor.PreparePopup(drive1)) Fail("no menu over drive 1's column");
    WithDialog(
        "监控速度设置", [&] { monitor.OpenRateDialog(); },
        [this](QDialog& dialog) { OkAfterShooting(camera_, "monitor-rate", dialog); });
    // "记录到文件" on, a few rows, and off again.
    QAction* record = monitor.PopupMenu()->actions().at(1);
    // The first trigger turns recording on and asks for a file. The second trigger, outside
    // WithDialog, turns it off after 1.5 s of rows.
    WithDialog(
        "the record file", [&] { record->trigger(); },
        [this](QDialog& dialog) { AnswerFileDialog(dialog, scratch_ + "/monitor.csv"); });
    Settle(1500);
    record->trigger();

    camera_.Shoot(*frame_.ControlBar(), "control-panel");
    camera_.Shoot(*frame_.RunStatusBar(), "run-status");
    camera_.Shoot(frame_, "main-window");
}

void Tour::RampStopAndRunAgain() {
    auto& control = Find<CViewControl>(frame_);
    // 3 s steady, 5 s ramping down, 5 s running up: 13 s of trace at 200 ms per sample.
    Settle(kSteadyMs);
    Click(control, "减速停车");
    Settle(kRampMs);
    Click(control, "正转运行");
    Settle(kRampMs);
}

void Tour::Scopes() {
    WithDialog(
        "模拟量示波器", [this] { Trigger(cmd::kAnalogScope); },
        [this](QDialog& dialog) {
            WithDialog(
                "选择模拟示波器显示信息", [&] { Click(dialog, "通道选择"); },
                [this](QDialog& select) {
                    camera_.Shoot(select, "channel-select");
                    Click(select, "取消");
                });
            // static_cast is unchecked, so the dialog that kAnalogScope opens must be a
            // CAnalogScopeDlg.
            auto& scope = static_cast<CAnalogScopeDlg&>(dialog);
            // Each trace on a scale of its own: 设定频率, the voltages, the current.
            const std::pair<int, const char*> scales[] = {
                {1, "5/div"}, {2, "100/div"}, {3, "100/div"}, {4, "2/div"}};
            for (const auto& [channel, scale] : scales)
                Pick(*scope.ScaleList(channel), scale);
            Pick(*scope.TimeBaseList(), "200ms/div");
            Click(scope, "启动");
            RampStopAndRunAgain();
            camera_.Shoot(scope, "analog-scope");
            Click(scope, "停止");
            WithDialog(
                "the export file", [&] { Click(scope, "导出数据"); },
                [this](QDialog& file) { AnswerFileDialog(file, scratch_ + "/analog.csv"); });
            // Click matches exactly, so the trailing space must match the button's text.
            Click(scope, "关闭 ");
        });

    WithDialog(
        "端子状态示波器", [this] { Trigger(cmd::kTerminalScope); },
        [this](QDialog& dialog) {
            WithDialog(
                "选择端子示波器显示信息", [&] { Click(dialog, "通道选择"); },
                [](QDialog& select) {
                    Choose(select, {"DI1输入", "DI2输入", "DI3输入", "DI4输入", "继电器1输出",
                                    "DO1输出", "运行中", "频率到达"});
                    Click(select, "确定");
                });
            auto& scope = static_cast<CTerminalScopeDlg&>(dialog);
            Pick(*scope.TimeBaseList(), "200ms/div");
            Click(scope, "启动");
            RampStopAndRunAgain();
            camera_.Shoot(scope, "terminal-scope");
            Click(scope, "暂停");
            Click(scope, "关闭");
        });
    // Lets operations started while the scopes closed finish before the log step.
    WaitIdle("the scopes' end");
}

void Tour::Log() {
    WithDialog(
        "日志设定", [this] { Trigger(cmd::kLogSettings); },
        [this](QDialog& dialog) {
            // The parameter module logs its successes too, so that the list fills.
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
                // Only the first box with this text is cleared.
                if (box->text() == "只写错误日志") {
                    box->setChecked(false);
                    break;
                }
            }
            OkAfterShooting(camera_, "log-settings", dialog);
        });
    WithDialog(
        "the log file", [this] { Trigger(cmd::kLogToFile); },
        [this](QDialog& dialog) { AnswerFileDialog(dialog, scratch_ + "/frames.log"); });
    // Tab 1 shows the log. Reading the group again produces frames to fill it; triggering
    // kLogToFile a second time, below, switches file logging off again.
    frame_.RunStatusTabs()->setCurrentIndex(1);
    app_.Page().OnRefreshGroup();
    WaitIdle("the group read again");
    camera_.Shoot(*frame_.RunStatusBar(), "log");
    Trigger(cmd::kLogToFile);
    frame_.RunStatusTabs()->setCurrentIndex(0);
}

void Tour::Unlock() {
    // Drive 5 on the page: its first group is refused, the drive being locked.
    WithDialogs("选择参数显示节点", [this] { Trigger(cmd::kSwitchPageNode); },
                {[](QDialog& dialog) {
                     // Switching the page to node 5 makes its first group load, which the locked
                     // drive refuses; the second handler shoots that refusal.
                     Choose(dialog, {"节点5"});
                     Click(dialog, "确定");
                 },
                 [this](QDialog& refused) { OkAfterShooting(camera_, "locked", refused); }});
    WaitIdle("the refused group");

    // Another group asks for the password, then loads.
    auto& groups = Find<CViewSelectPage>(frame_);
    // Selecting group 1 first raises a question, then the password dialog; handlers answer them in
    // that order.
    WithDialogs("密码设定", [&] { groups.setCurrentItem(groups.GroupItem(1)); },
                {[](QDialog& question) { Click(question, "确定"); },
                 [this](QDialog& dialog) {
                     auto* password = qobject_cast<CPasswordDlg*>(&dialog);
                     if (password == nullptr) Fail("no password dialog");
                     password->Field()->setText(QString::number(password_));
                     OkAfterShooting(camera_, "password", dialog);
                 }});
    WaitIdle("the unlocked group");
    // An empty page after the unlock means the group was not loaded.
    if (app_.Page().Rows().empty()) Fail("drive 5's group did not load after the unlock");
}

}  // namespace vantaro
