/*
 * Exercises the main window built over an application context loaded from the test workbook: its
 * menus, toolbar, docked tab bars and status-bar fields. Each test gets a fresh context and frame
 * from the fixture, drives commands by triggering the frame's actions, and then reads the widgets
 * back. Tests that touch the serial line open a pseudo-terminal peer as the device. The line's
 * state reaches the status bar through events, so those tests spin the Qt event loop in a bounded
 * wait until the expected text appears or the time runs out.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include "comm/posix_serial_port.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "pty_peer.h"
#include "shell/app_context.h"
#include "task_recorder.h"
#include "test_app.h"
#include "ui/frame_commands.h"
#include "ui/main_frame.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

// Collects the tab captions in tab order, so a whole bar can be compared with one expectation.
QStringList TabTexts(const QTabWidget* tabs) {
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// A menu's entries as "text=id", "-" for a separator.
QStringList Entries(const QList<QAction*>& actions) {
    QStringList entries;
    for (const QAction* action : actions) {
        entries << (action->isSeparator()
                        ? QString("-")
                        : QString("%1=%2").arg(action->text()).arg(action->data().toInt()));
    }
    return entries;
}

// The context is built in SetUp rather than in a constructor because ASSERT_NE can only end a void
// function; if the workbook fails to load, the test stops before any frame exists.
class MainFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto tables = AppContext::LoadWorkbook(VANTARO_TEST_WORKBOOK, ui);
        ASSERT_NE(tables, nullptr);
        // The port map starts empty, so a test that goes online must first set port 0 to a device
        // itself.
        context = std::make_unique<AppContext>(std::move(tables), PortMap{}, ui,
                                               std::make_unique<PosixSerialPort>(), clock);
        frame = std::make_unique<CMainFrame>(*context, ui);
    }

    // Member order matters: destruction runs in reverse, so the frame goes before the context it
    // was built on, and both go before the ui and clock the context was given.
    QtUi ui;
    SystemClock clock;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<CMainFrame> frame;
};

// Checks each menu entry by entry, including each action's numeric id, so any reordering,
// renumbering or added separator fails here.
TEST_F(MainFrameTest, ShowsTitleMenusToolbarAndStatusBar) {
    EXPECT_EQ(frame->windowTitle(), "Vorel");

    const QList<QAction*> menus = frame->menuBar()->actions();
    // Stopping on a wrong count keeps the loop below from indexing past the titles and entries
    // lists.
    ASSERT_EQ(menus.size(), 4);
    const QStringList titles = {"文件(&F)", "操作(&M)", "查看(&V)", "帮助(&H)"};
    const QList<QStringList> entries = {
        {"上传到上位机(&U)=32797", "下载到变频器(&D)=32796", "-", "退出(&X)=57665"},
        {"增加变频器=32780", "删除变频器=32781", "-", "切换页面变频器=32782",
         "切换监控变频器=32783", "-", "工作方式选择=32784", "-", "离线=32800", "在线=32801", "-",
         "日志存盘=32786", "日志设定=32787"},
        {"工具栏(&T)=59392", "状态栏(&S)=59393", "-", "控制窗口=32776", "运行状态=32778", "-",
         "模拟示波=32788", "端子示波=32789"},
        {"关于=57664"},
    };
    for (int i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menus[i]->text(), titles[i]);
        // Streaming i names the menu that differed.
        EXPECT_EQ(Entries(menus[i]->menu()->actions()), entries[i]) << i;
    }

    const QToolBar* toolbar = frame->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(Entries(toolbar->actions()),
              QStringList({"上传到上位机(&U)=32797", "下载到变频器(&D)=32796", "工作方式选择=32784",
                           "-", "增加变频器=32780", "删除变频器=32781", "-", "切换页面变频器=32782",
                           "切换监控变频器=32783", "-", "模拟示波=32788", "端子示波=32789", "-",
                           "关于=57664"}));
    // Every toolbar button other than a separator must carry an icon; the failure message names
    // the action.
    for (QAction* action : toolbar->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
    // Action looks commands up by id; for the add-node command, the status tip and the tool tip
    // hold the same text.
    const QAction* add = frame->Action(cmd::kAddNode);
    EXPECT_EQ(add->statusTip(), "增加一台或者一组变频器");
    EXPECT_EQ(add->toolTip(), "增加一台或者一组变频器");
    EXPECT_EQ(frame->Action(cmd::kLogToFile)->statusTip(), "表示日志是否正在存盘");

    EXPECT_EQ(frame->statusBar()->currentMessage(), "就绪");
}

TEST_F(MainFrameTest, DocksTheTwoTabBarsAndSplitsTheClientArea) {
    EXPECT_EQ(frame->ControlBar()->windowTitle(), "控制窗口");
    EXPECT_EQ(frame->dockWidgetArea(frame->ControlBar()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(TabTexts(frame->ControlTabs()), QStringList({"操作控制"}));

    EXPECT_EQ(frame->RunStatusBar()->windowTitle(), "运行状态");
    EXPECT_EQ(frame->dockWidgetArea(frame->RunStatusBar()), Qt::RightDockWidgetArea);
    EXPECT_EQ(TabTexts(frame->RunStatusTabs()), QStringList({"运行状态", "日志"}));

    EXPECT_EQ(frame->Splitter()->count(), 2);
    EXPECT_EQ(frame->Splitter()->orientation(), Qt::Horizontal);
}

// show() comes first because isVisible is false for any widget whose window was never shown, so
// without it the hide and show checks below would mean nothing.
TEST_F(MainFrameTest, ViewMenuHidesAndShowsTheBarsWithCheckMarks) {
    frame->show();
    QAction* control = frame->Action(cmd::kShowControlBar);
    EXPECT_TRUE(control->isChecked());
    // Each trigger flips both the dock's visibility and the action's check mark, so two triggers
    // return to the start.
    control->trigger();
    EXPECT_FALSE(frame->ControlBar()->isVisible());
    EXPECT_FALSE(control->isChecked());
    control->trigger();
    EXPECT_TRUE(frame->ControlBar()->isVisible());
    EXPECT_TRUE(control->isChecked());

    QAction* statusBar = frame->Action(cmd::kViewStatusBar);
    statusBar->trigger();
    EXPECT_FALSE(frame->statusBar()->isVisible());
    EXPECT_FALSE(statusBar->isChecked());
}

TEST_F(MainFrameTest, CommandsFollowTheOperationFlagAndTheLine) {
    EXPECT_TRUE(frame->Action(cmd::kOffline)->isChecked());
    EXPECT_FALSE(frame->Action(cmd::kOnline)->isChecked());
    EXPECT_TRUE(frame->Action(cmd::kAddNode)->isEnabled());

    // Nothing else is running, so claiming the operation flag must succeed; RefreshCommands is
    // then called explicitly so the action states reflect the flag before they are read.
    ASSERT_TRUE(context->Progress().TryBeginOperation());
    frame->RefreshCommands();
    for (int id : {cmd::kAddNode, cmd::kDeleteNode, cmd::kSwitchPageNode, cmd::kSwitchMonitorNode,
                   cmd::kCommSettings, cmd::kAnalogScope, cmd::kTerminalScope, cmd::kUpload,
                   cmd::kDownload, cmd::kOnline, cmd::kOffline}) {
        EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(frame->Action(cmd::kAbout)->isEnabled());
    // Releasing the flag lets the listen-mode check below see only the effect of the work mode.
    context->Progress().EndOperation();

    // Listen mode leaves nothing that would send, but the settings stay reachable.
    CommSettings listen;
    listen.WorkMode = kWorkModeListen;
    context->Settings().Store(listen);
    frame->RefreshCommands();
    EXPECT_FALSE(frame->Action(cmd::kAddNode)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::kCommSettings)->isEnabled());
}

TEST_F(MainFrameTest, StatusBarShowsTheStateOfTheLine) {
    // The line-state field is found by its object name.
    const QLabel* line = frame->findChild<QLabel*>("lineState");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "离线");

    // The peer's reply function answers every request with nothing, since this test only needs the
    // port to open.
    PtyPeer peer(false, [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; });
    // Port slot 0 shows in the label as COM1 followed by the device path.
    context->Ports().Set(0, peer.DevicePath());
    frame->Action(cmd::kOnline)->trigger();
    ASSERT_TRUE(context->Engine().CommOpen());
    EXPECT_EQ(line->text(),
              QString::fromStdString("在线 COM1 " + peer.DevicePath() + " 19200 E RTU"));

    // Closed behind the window's back, as a failed change of the settings does.
    context->Engine().Connect(0);
    // The loop pumps the Qt queue in 50 ms slices with 10 ms sleeps and gives up after 3 s; the
    // EXPECT after it then reports the text actually shown.
    QElapsedTimer waited;
    waited.start();
    while (line->text() != "离线" && waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_EQ(line->text(), "离线");
}

TEST_F(MainFrameTest, StatusBarSaysTheLineIsReopeningWhenItsDeviceHasGone) {
    // The message that the device has gone is answered.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        // qobject_cast leaves any other kind of modal window alone, and done(0) closes the box so
        // that the test is not blocked.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    });
    answer.start(20);
    const QLabel* line = frame->findChild<QLabel*>("lineState");
    ASSERT_NE(line, nullptr);
    // The peer is held in a unique_ptr so it can be destroyed mid-test, which closes the device
    // under the open port.
    auto peer = std::make_unique<PtyPeer>(false, AnswerReadsWithAddresses);
    const std::string path = peer->DevicePath();
    context->Ports().Set(0, path);
    frame->Action(cmd::kOnline)->trigger();
    ASSERT_TRUE(context->Engine().CommOpen());

    peer.reset();  // the adapter pulled out
    TaskRecorder recorder;
    // A page task is queued so that the next pass uses the port and finds the device gone; the
    // test requires AddTask to return 0.
    ASSERT_EQ(context->Engine().AddTask(TaskClass::Page, 1, 3, 0x100, recorder.Tagged(), 0), 0);
    // The engine's pass runs synchronously on the test thread; the label changes only later,
    // through events.
    context->Engine().RunOnePass();
    const QString reopening = QString::fromStdString("断线 COM1 " + path + ", 正在重新连接");
    QElapsedTimer waited;
    waited.start();
    while (line->text() != reopening && waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_EQ(line->text(), reopening);
    // While the line is reopening, the online action carries no check mark.
    EXPECT_FALSE(frame->Action(cmd::kOnline)->isChecked());
}

TEST_F(MainFrameTest, PageNodeFieldFollowsTheNodesStatusAndTheLine) {
    // Off-line, the page says it cannot fetch its group.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    });
    answer.start(20);
    // Node 1 gets drive type 0 and status 3 before it becomes the page node, so the status field
    // has a type and a last-read status to show.
    context->Nodes().SetDriveType(1, 0);
    context->Nodes().SetStatus(1, 3);
    context->Selection().SetPageNode(1);
    const QString standby = "页面变频器: 节点1 KRX " + QString(NodeStatusText(3));
    // shows scans every label in the status bar rather than one named field, pumping events for up
    // to 3 s, and returns false if no label ever carries the text.
    auto shows = [this](const QString& text) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000) {
            for (const QLabel* label : frame->statusBar()->findChildren<QLabel*>())
                if (label->text() == text) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    };
    // Off the line the status last read is not shown as the drive's.
    EXPECT_TRUE(shows("页面变频器: 节点1 KRX 离线"));
    PtyPeer peer(false, [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; });
    context->Ports().Set(0, peer.DevicePath());
    // Connect(1) goes online over the peer; only from then is the status that was last read shown
    // as the drive's.
    ASSERT_EQ(context->Engine().Connect(1), 0);
    EXPECT_TRUE(shows(standby));
    // The drive starts: only its status changes.
    context->Nodes().SetStatus(1, 1);
    EXPECT_TRUE(shows("页面变频器: 节点1 KRX " + QString(NodeStatusText(1))));
}

}  // namespace

}  // namespace vantaro
