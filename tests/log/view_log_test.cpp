/*
 * Widget tests for the log view, its table model and the log settings dialog, run on Qt's
 * offscreen platform set up in main. ViewLogTest writes through FrameLog::WriteLog and uses
 * Deliver to run the notices posted through ScriptedUi and then refresh the model, so rows appear
 * only after that step. The checks cover the three columns, the capacity limit, clearing, pausing
 * from the popup menu, following the end while the list is scrolled, status-bar prompts and the
 * save-to-file toggle. The dialog tests check the coupled boxes of each module and that only
 * accept stores them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <string>
#include <vector>

#include "log/frame_log.h"
#include "scripted_ui.h"
#include "ui/log/log_setting_dialog.h"
#include "ui/log/log_table_model.h"
#include "ui/log/view_log.h"

namespace vantaro {

namespace {

class ViewLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Writing is turned on with errors-only off for every module, since by default successful
        // frames such as SendData would not be recorded.
        for (int module = 0; module < kLogModuleCount; ++module)
            log.Settings().SetModule(module, {true, false});
    }

    void Write(const std::string& text, const std::vector<uint8_t>& frame = {}) {
        FrameLog::WriteLog(&log, text.c_str(), frame.data(), static_cast<int32_t>(frame.size()), 0,
                           1, 0);
    }
    // The posted notices reach the list, which shows them at once.
    void Deliver() {
        ui.RunPosted();
        view.Model()->Refresh();
    }
    QString Text(int row, int column) const {
        return view.Model()->data(view.Model()->index(row, column)).toString();
    }
    int Rows() const { return view.Model()->rowCount(); }

    ScriptedUi ui;
    FrameLog log{ui};
    CViewLog view{log};
};

TEST_F(ViewLogTest, ListShowsTimeMessageAndBytes) {
    std::vector<uint8_t> longFrame(80, 0x5A);
    Write("SendData, succeed(RTU)", {0x01, 0x06, 0x40, 0x00, 0x12, 0x34, 0xC1, 0xC2});
    Write("ReciveData(RTU), have exceed max num [80], but still have data [1]", longFrame);
    Deliver();

    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(view.Model()->columnCount(), 3);
    EXPECT_EQ(view.Model()->headerData(0, Qt::Horizontal).toString(), "时间");
    EXPECT_EQ(view.Model()->headerData(1, Qt::Horizontal).toString(), "日志信息");
    EXPECT_EQ(view.Model()->headerData(2, Qt::Horizontal).toString(), "当前收发内容");
    // The time column holds the 23-character time string the ring formats.
    EXPECT_EQ(Text(0, 0).size(), 23);
    EXPECT_EQ(Text(0, 1), "SendData, succeed(RTU)");
    EXPECT_EQ(Text(0, 2), "01 06 40 00 ** ** ** ** ");
    // Only the first 66 bytes of the 80-byte frame appear, the same limit the byte formatter
    // applies.
    EXPECT_EQ(Text(1, 2), QString("5A ").repeated(66));
}

// Filling every kLogCapacity slot leaves 9999 rows. The list drops the first record and shows the
// rest shifted up by one, so row 0 holds record 2 and row 9998 holds record 10000.
TEST_F(ViewLogTest, FullListStaysAtLastRecordsAndShowsThemShifted) {
    for (int i = 1; i <= kLogCapacity; ++i)
        Write("record " + std::to_string(i));
    Deliver();
    EXPECT_EQ(Rows(), 9999);
    EXPECT_EQ(Text(0, 1), "record 2");
    EXPECT_EQ(Text(9998, 1), "record 10000");
}

TEST_F(ViewLogTest, ClearEmptiesTheListAndTheNextRecordIsRowZero) {
    Write("old 1");
    Write("old 2");
    Deliver();
    view.ClearLog();
    EXPECT_EQ(Rows(), 0);
    Write("new");
    Deliver();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Text(0, 1), "new");
}

// The notice for the old record was posted before ClearLog, so delivering it afterwards must not
// bring a row back.
TEST_F(ViewLogTest, NoticeFromBeforeAClearAddsNoRows) {
    Write("old");
    view.ClearLog();
    Deliver();
    EXPECT_EQ(Rows(), 0);
}

TEST_F(ViewLogTest, NewRecordsShowWithoutBeingAskedFor) {
    Write("shown by the timer");
    // Only the posted notices are run here, not Refresh, so the view's own timer must pick up the
    // record; the loop spins the event loop for up to five seconds waiting for it.
    ui.RunPosted();
    QElapsedTimer waited;
    waited.start();
    while (Rows() == 0 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Rows(), 1);
}

// Resume starts checked and pause unchecked. PopupMenu is called again after each trigger, and the
// check marks then follow the current state.
TEST_F(ViewLogTest, PopupMenuPausesAndResumesWithCheckMarks) {
    QMenu* menu = view.PopupMenu();
    EXPECT_EQ(menu->title(), "日志操作");
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"清空日志", "", "暂停日志", "恢复日志"}));
    QAction* pause = menu->actions()[2];
    QAction* resume = menu->actions()[3];
    EXPECT_TRUE(resume->isChecked());
    EXPECT_FALSE(pause->isChecked());

    pause->trigger();
    // This record is written while paused and must not become a row; only the one written after
    // resuming appears.
    Write("dropped");
    menu = view.PopupMenu();
    EXPECT_TRUE(pause->isChecked());
    EXPECT_FALSE(resume->isChecked());

    resume->trigger();
    Write("kept");
    Deliver();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Text(0, 1), "kept");
    view.PopupMenu();
    EXPECT_TRUE(resume->isChecked());
}

TEST_F(ViewLogTest, TimeColumnIsWideEnoughForItsText) {
    view.resize(600, 300);
    view.show();
    Write("record");
    Deliver();
    QApplication::processEvents();
    const int width = view.List()->columnWidth(0);
    view.List()->resizeColumnToContents(0);
    // Resizing the column to its contents must not make it wider than it already was, which shows
    // the view already gave the time column enough width.
    EXPECT_GE(width, view.List()->columnWidth(0));
}

// While the list shows its last row, new rows keep the scroll bar at its maximum. After the user
// moves to position 3, the bar stays there, and scrolling to the bottom again resumes the
// following.
TEST_F(ViewLogTest, ListFollowsNewRecordsOnlyWhileItShowsItsEnd) {
    view.resize(600, 200);
    view.show();
    const QScrollBar* bar = view.List()->verticalScrollBar();
    auto writeMore = [this](int count) {
        for (int i = 0; i < count; ++i)
            Write("record " + std::to_string(i));
        Deliver();
        QApplication::processEvents();
    };
    writeMore(60);
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    view.List()->verticalScrollBar()->setValue(3);
    writeMore(20);
    EXPECT_EQ(bar->value(), 3);

    view.List()->scrollToBottom();
    writeMore(20);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Making each entry active through setActiveAction puts its prompt on the main window's status
// bar, and hiding the menu clears it. Entry 1 is the separator and is not checked.
TEST(ViewLogPopup, EntriesPutTheirPromptsOnTheStatusBar) {
    ScriptedUi ui;
    FrameLog log{ui};
    QMainWindow window;
    auto* view = new CViewLog(log);
    window.setCentralWidget(view);
    const QStatusBar* bar = window.statusBar();
    window.show();
    QMenu* menu = view->PopupMenu();
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    const std::pair<int, QString> prompts[] = {
        {0, "清空日志框中已经写了的日志."}, {2, "暂时停止写日志"}, {3, "恢复写日志"}};
    for (const auto& [entry, prompt] : prompts) {
        menu->setActiveAction(menu->actions()[entry]);
        EXPECT_EQ(bar->currentMessage(), prompt) << entry;
    }
    menu->hide();
    EXPECT_EQ(bar->currentMessage(), "");
}

// SaveLog toggles. The first call gets the answered file name and starts writing to it; the second
// stops. Each change emits LogFileChanged once.
TEST_F(ViewLogTest, SaveLogReportsTheFileState) {
    std::vector<bool> states;
    QObject::connect(&view, &CViewLog::LogFileChanged,
                     [&](bool active) { states.push_back(active); });
    ui.AnswerSaveFileName("/dev/null");
    view.SaveLog();
    EXPECT_TRUE(view.LogFileActive());
    view.SaveLog();
    EXPECT_FALSE(view.LogFileActive());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

class LogSettingDialogTest : public ::testing::Test {
  protected:
    LogSettings settings;
};

// With default settings, both boxes are checked for modules 0 to 5 and both are clear for module
// 6.
TEST_F(LogSettingDialogTest, BoxesStartFromTheSettings) {
    CLogSettingDlg dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), "日志设定");
    for (int module = 0; module < 6; ++module) {
        EXPECT_TRUE(dialog.WriteBox(module)->isChecked());
        EXPECT_TRUE(dialog.ErrorsOnlyBox(module)->isChecked());
    }
    EXPECT_FALSE(dialog.WriteBox(6)->isChecked());
    EXPECT_FALSE(dialog.ErrorsOnlyBox(6)->isChecked());
    EXPECT_EQ(dialog.WriteBox(0)->text(), "写日志");
    EXPECT_EQ(dialog.ErrorsOnlyBox(0)->text(), "只写错误日志");
}

// Clicking follows the same coupling as LogSettingsForm: clearing write clears errors-only, and
// setting errors-only sets write.
TEST_F(LogSettingDialogTest, TheTwoBoxesOfAModuleAreCoupled) {
    CLogSettingDlg dialog(settings);
    dialog.WriteBox(2)->click();
    EXPECT_FALSE(dialog.WriteBox(2)->isChecked());
    EXPECT_FALSE(dialog.ErrorsOnlyBox(2)->isChecked());

    dialog.ErrorsOnlyBox(6)->click();
    EXPECT_TRUE(dialog.WriteBox(6)->isChecked());
    EXPECT_TRUE(dialog.ErrorsOnlyBox(6)->isChecked());
    // The other modules keep their boxes.
    EXPECT_TRUE(dialog.WriteBox(1)->isChecked());
    EXPECT_TRUE(dialog.ErrorsOnlyBox(3)->isChecked());
}

// Reject leaves settings untouched. Accept stores the boxes, so module 3 then records successes
// and module 5 stops recording failures.
TEST_F(LogSettingDialogTest, OkStoresAndCancelKeeps) {
    {
        CLogSettingDlg dialog(settings);
        dialog.ErrorsOnlyBox(3)->click();
        dialog.reject();
    }
    EXPECT_FALSE(settings.Records(3, true));
    {
        CLogSettingDlg dialog(settings);
        dialog.ErrorsOnlyBox(3)->click();
        dialog.WriteBox(5)->click();
        dialog.accept();
    }
    EXPECT_TRUE(settings.Records(3, true));
    EXPECT_FALSE(settings.Records(5, false));
}

}  // namespace

}  // namespace vantaro

// The application object must end before the process does (windows were shown), so it lives
// in main.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widget tests run where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
