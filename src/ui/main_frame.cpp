/*
 * Builds the main window from the command table and keeps it in step with the core. Each command
 * id gets one QAction, and the menus and the toolbar share that action; triggering it calls Route
 * with its id. A 250 ms timer then refreshes the actions' enabled and checked states, the
 * page-node label and the line-state label, and each menu also refreshes as it opens. The builders
 * must run in the constructor's order: menus and toolbar index actions_, and RefreshCommands reads
 * the toolbar, the docks and logView_.
 */
#include "ui/main_frame.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "comm/line_status.h"
#include "config/drive_types.h"
#include "nodes/node_table.h"
#include "shell/app_context.h"
#include "ui/frame_commands.h"
#include "ui/log/view_log.h"
#include "ui/operate/view_control.h"
#include "ui/operate/view_run_param.h"
#include "ui/params/param_search_pane.h"
#include "ui/params/view_select_page.h"
#include "ui/qt_ui.h"

// The icons live in the library's resources, which a static library must load by hand; the
// loader must be called from outside any namespace.
static void LoadIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace vantaro {

namespace {

// Shown whenever the status bar has no other message.
constexpr const char* kIdleText = "就绪";
// The toolbar follows the core's state on this period; menus refresh as they open.
constexpr int kRefreshMs = 250;

// Both docks use this: tabs along the bottom edge, drawn in document mode.
QTabWidget* NewTabBar(QWidget* parent) {
    auto* tabs = new QTabWidget(parent);
    tabs->setTabPosition(QTabWidget::South);
    tabs->setDocumentMode(true);
    return tabs;
}

}  // namespace

CMainFrame::CMainFrame(AppContext& context, QtUi& ui) : context_(context), ui_(ui) {
    LoadIcons();
    setWindowTitle("Vorel");
    setWindowIcon(QIcon(":/icons/vantaro.svg"));
    resize(1100, 720);
    BuildActions();
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    BuildDocks();
    BuildClient();
    // Dialogs opened through the ui get this window as parent; the destructor clears it again so
    // the ui never names a window that is gone.
    ui_.SetParentWidget(this);

    auto* refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, &CMainFrame::RefreshCommands);
    // The communication thread closes the line when a changed setting cannot be applied, or
    // when its device has gone, and opens it again when the device is back.
    connect(refresh, &QTimer::timeout, this, &CMainFrame::ShowLineState);
    // The page node's status changes while it runs, with no change of the selection.
    connect(refresh, &QTimer::timeout, this, &CMainFrame::ShowPageNode);
    refresh->start(kRefreshMs);
    // Refreshes once at once so the first paint does not wait a whole timer period for correct
    // states.
    RefreshCommands();
}

CMainFrame::~CMainFrame() {
    ui_.SetParentWidget(nullptr);
}

// Uses find rather than operator[], so asking for an unknown id adds no null entry to actions_.
QAction* CMainFrame::Action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::BuildActions() {
    for (const FrameMenu& menu : FrameMenus()) {
        for (int id : menu.ids) {
            // Id 0 in a menu list marks a separator and has no action.
            if (id == 0) continue;
            const FrameCommand& command = FindFrameCommand(id);
            auto* action = new QAction(QString::fromUtf8(command.text), this);
            action->setData(id);
            action->setStatusTip(QString::fromStdString(PromptOf(command)));
            const std::string tooltip = TooltipOf(command);
            // Without a tooltip of its own a button names its command.
            action->setToolTip(tooltip.empty() ? QString::fromUtf8(command.text)
                                               : QString::fromStdString(tooltip));
            if (command.icon != nullptr) action->setIcon(QIcon(command.icon));
            // The lambda captures the id, so every action reaches Route with its own command id.
            connect(action, &QAction::triggered, this, [this, id] { Route(id); });
            actions_[id] = action;
        }
    }
    // These ids must appear in some menu: operator[] on a missing id yields a null action here.
    for (int id : {cmd::kOnline, cmd::kOffline, cmd::kLogToFile, cmd::kViewToolbar,
                   cmd::kViewStatusBar, cmd::kShowControlBar, cmd::kShowRunStatusBar}) {
        actions_[id]->setCheckable(true);
    }
}

void CMainFrame::BuildMenus() {
    for (const FrameMenu& frameMenu : FrameMenus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(frameMenu.title));
        for (int id : frameMenu.ids) {
            if (id == 0) {
                menu->addSeparator();
            } else {
                // The same QAction object goes into the menu and the toolbar, so one setEnabled or
                // setChecked updates both.
                menu->addAction(actions_[id]);
            }
        }
        // Menus refresh as they open, so they are current between timer ticks.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommands);
    }
}

void CMainFrame::BuildToolbar() {
    toolbar_ = addToolBar("工具栏");
    // Toolbars and docks get object names so QMainWindow can tell them apart when saving or
    // restoring its state.
    toolbar_->setObjectName("toolbar");
    toolbar_->setIconSize(QSize(24, 24));
    for (int id : ToolbarCommands()) {
        if (id == 0) {
            toolbar_->addSeparator();
        } else {
            toolbar_->addAction(actions_[id]);
        }
    }
}

void CMainFrame::BuildStatusBar() {
    // The idle text comes back whenever a prompt is gone.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        // A status tip that ends leaves an empty message; the idle text replaces it. That
        // showMessage call sends a non-empty text, so the handler does not call itself again.
        if (text.isEmpty()) statusBar()->showMessage(kIdleText);
    });
    statusBar()->showMessage(kIdleText);

    // Until the parameter page shows its node, the status bar names it.
    pageNode_ = new QLabel(statusBar());
    statusBar()->addPermanentWidget(pageNode_);
    // The selection outlives the window.
    context_.Selection().Listen([frame = QPointer<CMainFrame>(this)] {
        if (frame) frame->ShowPageNode();
    });
    ShowPageNode();

    lineState_ = new QLabel(statusBar());
    lineState_->setObjectName("lineState");
    statusBar()->addPermanentWidget(lineState_);
    ShowLineState();
}

void CMainFrame::ShowPageNode() {
    const int node = context_.Selection().PageNode();
    // Node 0 means no page node is chosen.
    if (node == 0) {
        pageNode_->setText("页面变频器: 无");
        return;
    }
    const NodeTable& nodes = context_.Nodes();
    // Off the line, the last status read is no longer the drive's.
    const char* status =
        context_.Engine().CommOpen() ? NodeStatusText(nodes.GetStatus(node)) : "离线";
    // The two-argument arg fills %2 with the drive type and %3 with the status; node 5, for
    // example, shows as "页面变频器: 节点5", then the type and the status.
    pageNode_->setText(QString("页面变频器: 节点%1 %2 %3")
                           .arg(node)
                           .arg(DriveTypeText(nodes.GetDriveType(node)), status));
}

void CMainFrame::ShowLineState() {
    // The settings as chosen, not the engine's copy: reading that waits for the line.
    const CommSettings settings = context_.Settings().Load();
    // The text combines the engine's state, the chosen settings and the device path for the chosen
    // port index.
    lineState_->setText(QString::fromStdString(LineStatusText(
        context_.Engine().State(), settings, context_.Ports().PathFor(settings.PortIndex))));
}

void CMainFrame::BuildDocks() {
    controlBar_ = new QDockWidget("控制窗口", this);
    controlBar_->setObjectName("controlBar");
    controlBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
    controlTabs_ = NewTabBar(controlBar_);
    controlTabs_->addTab(new CViewControl(context_.Control(), controlTabs_), "操作控制");
    controlBar_->setWidget(controlTabs_);
    addDockWidget(Qt::BottomDockWidgetArea, controlBar_);

    runStatusBar_ = new QDockWidget("运行状态", this);
    runStatusBar_->setObjectName("runStatusBar");
    runStatusBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
    runStatusTabs_ = NewTabBar(runStatusBar_);
    runStatusTabs_->addTab(new CViewRunParam(context_, ui_, runStatusTabs_), "运行状态");
    // The log view is kept because Route and RefreshCommands send the log commands to it.
    logView_ = new CViewLog(context_.Log(), runStatusTabs_);
    runStatusTabs_->addTab(logView_, "日志");
    runStatusBar_->setWidget(runStatusTabs_);
    addDockWidget(Qt::RightDockWidgetArea, runStatusBar_);

    // Initial sizes only: 200 px high for the bottom dock and 410 px wide for the right dock.
    resizeDocks({controlBar_}, {200}, Qt::Vertical);
    resizeDocks({runStatusBar_}, {410}, Qt::Horizontal);
}

void CMainFrame::BuildClient() {
    splitter_ = new QSplitter(Qt::Horizontal, this);
    auto* groups = new CViewSelectPage(context_.Page(), splitter_);
    auto* page = new ParamSearchPane(context_.Page(), splitter_);
    splitter_->addWidget(groups);
    splitter_->addWidget(page);
    // Stretch factor 1 on the page makes it take all extra width on resize; the group list starts
    // at 200 px, the page at 800 px.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({200, 800});
    setCentralWidget(splitter_);
}

void CMainFrame::RefreshCommands() {
    const NodeCommands& commands = context_.Commands();
    const bool nodeCommands = commands.NodeCommandsEnabled();
    for (int id : {cmd::kAddNode, cmd::kDeleteNode, cmd::kSwitchPageNode, cmd::kSwitchMonitorNode,
                   cmd::kAnalogScope, cmd::kTerminalScope, cmd::kUpload, cmd::kDownload}) {
        actions_[id]->setEnabled(nodeCommands);
    }
    const bool settings = commands.SettingsEnabled();
    // Communication settings and the online and offline commands share one enabled state.
    for (int id : {cmd::kCommSettings, cmd::kOnline, cmd::kOffline})
        actions_[id]->setEnabled(settings);
    const bool online = commands.Online();
    actions_[cmd::kOnline]->setChecked(online);
    actions_[cmd::kLogToFile]->setChecked(logView_->LogFileActive());
    // Online and Offline are always checked opposite to each other.
    actions_[cmd::kOffline]->setChecked(!online);

    // isVisibleTo(this) reports each bar's own shown or hidden setting, and stays true while the
    // whole window is hidden or minimised.
    actions_[cmd::kViewToolbar]->setChecked(toolbar_->isVisibleTo(this));
    actions_[cmd::kViewStatusBar]->setChecked(statusBar()->isVisibleTo(this));
    actions_[cmd::kShowControlBar]->setChecked(controlBar_->isVisibleTo(this));
    actions_[cmd::kShowRunStatusBar]->setChecked(runStatusBar_->isVisibleTo(this));
}

}  // namespace vantaro
