/*
 * Tests the file-import dialog in two ways: through the main window's download action on a real
 * QtUi, and directly over the simulated line with ScriptedUi answering its dialogs. Shared helpers
 * build a two-group function-code table, write a parameter file in which only P0.00 differs from
 * its default, and read trees and models back as text. Modal dialogs and menus are reached with
 * zero-delay QTimer callbacks, which run inside the nested event loop once the dialog or menu is
 * open. The tests check titles, rows, filtering, closing while an operation runs, a late lock
 * reply and the comparison result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "app_on_simulated_line.h"
#include "base/progress_dlg.h"
#include "config/function_code_table.h"
#include "files/param_file.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"
#include "test_app.h"
#include "ui/files/differences_dialog.h"
#include "ui/files/file_import_dialog.h"
#include "ui/frame_commands.h"
#include "ui/main_frame.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

// The drive node used throughout; PrepareDrive registers it and makes it the page node.
constexpr uint8_t kImportNode = 1;

// P0 three parameters, P1 one; each with one description line, which the list shows as its
// remark.
std::unique_ptr<ConfigTables> ImportTables() {
    auto tables = std::make_unique<ConfigTables>();
    FunctionCodeTable& t = tables->functionCodes[0];
    t.SetDescription(0, "基本");
    t.SetDescription(1, "扩展");
    const struct {
        int group;
        const char* name;
        int32_t value;
        int16_t ratio;
        const char* remark;
    } params[] = {
        {0, "最大频率", 500, 10, "单位:Hz"},
        {0, "载波频率", 8, 1, "单位:kHz"},
        {0, "加速时间", 100, 10, "单位:秒"},
        {1, "点动频率", 50, 10, "单位:Hz"},
    };
    for (const auto& p : params) {
        // position is the index the new parameter takes in its group, so the code is
        // group*0x100+position: the third P0 parameter gets 0x002 and the first P1 parameter gets
        // 0x100.
        const int position = t.GetCount(p.group);
        t.AddFunctionCode(p.group, static_cast<uint32_t>(p.group * 0x100 + position),
                          static_cast<uint32_t>(position), p.name, p.value, p.ratio, 0, 0, 1);
        t.AddDescLine(p.group, position, p.remark);
        t.SetMaxBound(p.group, position, {0, 6000});
    }
    return tables;
}

// A file of the drive's type: every parameter at its default but P0.00, which is maxFrequency.
std::string WriteFile(AppContext& app, const std::string& name, int32_t maxFrequency) {
    const FunctionCodeTable& defs = app.Tables().functionCodes[0];
    ParamValueTable table(app.Nodes(), app.Tables().functionCodes);
    table.BindType(&defs);
    // Both groups get every default and are marked Loaded before P0.00 is overwritten, so the file
    // differs from the defaults in that one value only.
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < defs.GetCount(g); ++i)
            table.SetValue(g, i, defs.Find(g, i)->defaultValue, 0);
        table.SetGroupState(g, GroupState::Loaded);
    }
    table.SetValue(0, 0, maxFrequency, 0);
    const std::string path = TestTempPath("import-dialog", name);
    // Writing uses its own ScriptedUi, so nothing it records lands in a test's ui.
    ScriptedUi writer;
    EXPECT_EQ(WriteParamFile(path, 0, table, writer), 0);
    return path;
}

// Does nothing when no button carries that text, so a missing button shows up only as a later
// failed expectation.
void Click(const QWidget& dialog, const QString& text) {
    if (QPushButton* button = FindButton(dialog, text)) button->click();
}

// Walks two levels, giving each root followed by its children.
QStringList TreeTexts(const QTreeWidget& tree) {
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* root = tree.topLevelItem(i);
        texts << root->text(0);
        for (int j = 0; j < root->childCount(); ++j)
            texts << root->child(j)->text(0);
    }
    return texts;
}

QStringList RowTexts(const QAbstractItemModel& model, int row) {
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

// Column 0 holds the parameter code.
QStringList Codes(const QAbstractItemModel& model) {
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes << model.data(model.index(row, 0)).toString();
    return codes;
}

// The command's own preconditions hold: on-line, drive 1 the page node.
void PrepareDrive(SimulatedApp& line, const std::function<void()>& pump) {
    line.AddDrive(kImportNode, 0);
    AppContext& app = line.App();
    app.Nodes().SetDriveType(kImportNode, 0);
    app.Nodes().SetStatus(kImportNode, kStatusStandby);
    // An ASSERT here returns only from this helper; SetUp of the fixture does not check for it
    // afterwards.
    ASSERT_EQ(app.Engine().Connect(1), 0);
    app.Selection().SetPageNode(kImportNode);
    // Lets the connection and the status changes settle before the test starts.
    pump();
}

// "下载到变频器" from the main window opens the dialog; a file chosen in the open dialog fills
// the tree and the list.
TEST(FileImportCommand, OpensTheDialogThatShowsTheChosenFile) {
    QtUi ui;
    SimulatedApp line(ui, ImportTables());
    ASSERT_TRUE(line.Ready());
    AppContext& app = line.App();
    // Keeps looping while the line still has work or an operation is running, then does a final
    // event pass for whatever the last round posted.
    auto pump = [&] {
        do {
            QCoreApplication::processEvents();
        } while (line.RunOnePass() || app.Progress().OperationInProgress());
        QCoreApplication::processEvents();
    };
    PrepareDrive(line, pump);
    const std::string path = WriteFile(app, "command.krxg", 450);
    CMainFrame frame(app, ui);
    QAction* download = frame.Action(cmd::kDownload);
    ASSERT_NE(download, nullptr);
    // Waits up to about 5 seconds, 500 rounds of 10 ms, for the download action to become enabled;
    // the loop ends as soon as it is.
    for (int waited = 0; !download->isEnabled() && waited < 5000; waited += 10) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(10000);
    }

    QString title, target;
    QStringList tree, row;
    int rows = -1;
    bool exitRefused = false;
    // The timer fires inside the modal loop that trigger() starts, where the import dialog is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<CFileImportDlg*>(modal);
        if (dialog == nullptr) {
            // A message instead of the dialog would wait for a click forever.
            if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
            return;
        }
        title = dialog->windowTitle();
        target = dialog->TargetLabel()->text();
        // Queued before the click, so it runs inside the file dialog's own modal loop and picks
        // the written file.
        QTimer::singleShot(0, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (files == nullptr) return;
            files->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(files, "accept");
        });
        Click(*dialog, "文件选择");
        tree = TreeTexts(*dialog->Tree());
        const QAbstractItemModel& model = *dialog->List()->model();
        rows = model.rowCount();
        row = RowTexts(model, 0);
        Click(*dialog, "退出");
        // If 退出 left the dialog open, it is closed here so that trigger() can return, and the
        // refusal is recorded.
        if (dialog->isVisible()) {
            exitRefused = true;
            dialog->done(QDialog::Rejected);
        }
    });
    download->trigger();
    // Runs the timer now when no dialog opened, while its variables live.
    QCoreApplication::processEvents();
    std::filesystem::remove(path);

    EXPECT_EQ(title, "文件导入");
    // No node has been chosen yet, so the target shows node 0.
    EXPECT_EQ(target, "目的节点:0");
    EXPECT_EQ(tree, (QStringList{"KRX", "P0族 基本", "P1族 扩展"}));
    EXPECT_EQ(rows, 3);
    // The default 500 with ratio 10 shows as 50.0, and the file's 450 shows as 45.0.
    EXPECT_EQ(row, (QStringList{"P0.00", "最大频率", "50.0", "45.0", "单位:Hz"}));
    EXPECT_FALSE(exitRefused);
}

// The dialog over the tool's wiring with the scripted Ui, opened as the command opens it.
class FileImportDialogTest : public AppOnSimulatedLine {
  protected:
    std::unique_ptr<ConfigTables> Tables() override { return ImportTables(); }
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        // PrepareDrive must not run after a fatal failure in the base SetUp.
        if (HasFatalFailure()) return;
        PrepareDrive(*line, [this] { Pump(); });
    }
    void TearDown() override {
        for (const std::string& path : paths)
            std::filesystem::remove(path);
    }

    // body runs while the dialog shows, with P0.00 of the chosen file at maxFrequency.
    void WithDialog(int32_t maxFrequency, const std::function<void(CFileImportDlg&)>& body) {
        paths.push_back(WriteFile(*app, "drive.krxg", maxFrequency));
        bool opened = false;
        // opened catches the case where the command never runs the callback, for example when its
        // preconditions fail.
        app->Import().OnDownloadCommand([&] {
            opened = true;
            CFileImportDlg dialog(app->Import());
            dialog.show();
            // Queued before the click, so the open dialog answers with the file just written.
            ui.AnswerOpenFileName(paths.back());
            Click(dialog, "文件选择");
            body(dialog);
        });
        EXPECT_TRUE(opened);
    }

    std::vector<std::string> paths;
};

// Right-clicks the list in a column; the entries of the menu that opens, "[x]" after a checked
// one, and the first entry picked.
QStringList RightClick(QTableView& list, int column) {
    QStringList entries;
    // Runs inside the menu's exec loop; pressing Return on the first action picks it.
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions())
            entries << action->text() + (action->isChecked() ? "[x]" : "");
        menu->setActiveAction(menu->actions().value(0));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
    });
    // Aims at the middle of the column, 5 pixels into the viewport, which is on the first row.
    const QPoint at(list.columnViewportPosition(column) + list.columnWidth(column) / 2, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &event);
    // Without a menu the timer runs only here.
    QCoreApplication::processEvents();
    return entries;
}

TEST_F(FileImportDialogTest, ListFollowsTheTreeAndTheEditor) {
    WithDialog(450, [this](CFileImportDlg& dialog) {
        QTreeWidget& tree = *dialog.Tree();
        const QAbstractItemModel& model = *dialog.List()->model();
        ASSERT_EQ(TreeTexts(tree), (QStringList{"KRX", "P0族 基本", "P1族 扩展"}));
        EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
        // When the dialog opens, the first group is current.
        EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0)->child(0));

        tree.setCurrentItem(tree.topLevelItem(0)->child(1));
        // P1.00 defaults to 50 with ratio 10, so it shows 5.0 in both columns; only P0.00 differs.
        EXPECT_EQ(RowTexts(model, 0), (QStringList{"P1.00", "点动频率", "5.0", "5.0", "单位:Hz"}));
        EXPECT_EQ(model.rowCount(), 1);

        tree.setCurrentItem(tree.topLevelItem(0)->child(0));
        ASSERT_EQ(model.rowCount(), 3);
        // Queued before the double-click, so the editor opened on row 2 (P0.02) takes 12.5 and OK.
        // The file-value column 3 then shows the typed value.
        ui.AnswerEditor("12.5");
        emit dialog.List()->doubleClicked(model.index(2, 1));
        ASSERT_EQ(ui.Editors().size(), 1u);
        EXPECT_EQ(model.data(model.index(2, 3)).toString(), "12.5");
    });
    // No message was recorded, so the editor accepted the value without complaint.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{});
}

TEST_F(FileImportDialogTest, FilterMenuOpensOverTheFileValueColumnOnly) {
    WithDialog(450, [](CFileImportDlg& dialog) {
        QTableView& list = *dialog.List();
        const QAbstractItemModel& model = *list.model();
        // Columns other than 3 open no menu, and the rows stay unfiltered.
        for (int column : {0, 1, 2, 4})
            EXPECT_EQ(RightClick(list, column), QStringList{}) << column;
        EXPECT_EQ(model.rowCount(), 3);

        EXPECT_EQ(RightClick(list, 3), QStringList{"只显示不同项"});
        // Only P0.00 differs between the drive and the file, 50.0 against 45.0.
        EXPECT_EQ(Codes(model), QStringList{"P0.00"});
        // Checked now; picking it again shows every row.
        EXPECT_EQ(RightClick(list, 3), QStringList{"只显示不同项[x]"});
        EXPECT_EQ(Codes(model), (QStringList{"P0.00", "P0.01", "P0.02"}));
    });
}

TEST_F(FileImportDialogTest, CloseBoxEscapeAndExitWaitForTheRunningOperation) {
    // Each way of closing is tried twice: first while an operation is running, when the dialog
    // must stay open, and then after the operation ends.
    const struct {
        const char* name;
        std::function<void(CFileImportDlg&)> close;
        QDialog::DialogCode result;
    } ways[] = {
        {"close box", [](CFileImportDlg& dialog) { dialog.close(); }, QDialog::Rejected},
        {"Escape",
         [](CFileImportDlg& dialog) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&dialog, &escape);
         },
         QDialog::Rejected},
        {"退出", [](CFileImportDlg& dialog) { Click(dialog, "退出"); }, QDialog::Accepted},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        WithDialog(450, [&](CFileImportDlg& dialog) {
            // Stands for a running operation until EndOperation.
            ASSERT_TRUE(app->Progress().TryBeginOperation());
            way.close(dialog);
            EXPECT_TRUE(dialog.isVisible());
            app->Progress().EndOperation();
            way.close(dialog);
            EXPECT_FALSE(dialog.isVisible());
            // The close box and Escape reject the dialog, while 退出 accepts it.
            EXPECT_EQ(dialog.result(), way.result);
        });
    }
}

// The lock's reply frees the operation on the line and posts the box's new state: a dialog
// closed in between must not be reached.
TEST_F(FileImportDialogTest, LockPostedAfterTheDialogClosedReachesNothing) {
    WithDialog(450, [this](CFileImportDlg& dialog) {
        // Answered before the click, so the node selection picks node 1.
        ui.AnswerSelection({kImportNode});
        Click(dialog, "节点选择");
        EXPECT_EQ(dialog.TargetLabel()->text(), "目的节点:1");
        // Right after the click the box reads unchecked; its state arrives later, posted by the
        // reply.
        dialog.LockBox()->click();
        EXPECT_FALSE(dialog.LockBox()->isChecked());
        // Allows up to 1000 passes for the line to answer and for the operation to end.
        for (int pass = 0; pass < 1000 && app->Progress().OperationInProgress(); ++pass)
            line->RunOnePass();
        ASSERT_FALSE(app->Progress().OperationInProgress());
        Click(dialog, "退出");
        EXPECT_FALSE(dialog.isVisible());
    });
    // The posted update runs only after the dialog is gone, and the node stays locked.
    EXPECT_GE(ui.RunPosted(), 1);
    EXPECT_NE(app->Nodes().GetLocked(kImportNode), 0);
}

TEST_F(FileImportDialogTest, ComparisonOpensItsResult) {
    const struct {
        int32_t maxFrequency;
        QString summary;
        std::vector<QStringList> rows;
    } cases[] = {
        {450,
         "读取了4个参数, 1个不同, 下载将写入1个",
         {{"P0.00", "最大频率", "50.0", "45.0", "写入"}}},
        {500, "变频器与文件中的参数相同", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxFrequency);
        const std::string csv = TestTempPath("import-dialog", "differences.csv");
        paths.push_back(csv);
        QString title, summary;
        std::vector<QStringList> rows;
        WithDialog(c.maxFrequency, [&](CFileImportDlg& dialog) {
            ui.AnswerSelection({kImportNode});
            Click(dialog, "节点选择");
            // Runs inside the modal loop of the differences dialog that 比较 leads to.
            QTimer::singleShot(0, [&] {
                auto* result = qobject_cast<DifferencesDialog*>(QApplication::activeModalWidget());
                if (result == nullptr) return;
                title = result->windowTitle();
                summary = result->Summary()->text();
                const QTableWidget& table = *result->Table();
                for (int row = 0; row < table.rowCount(); ++row)
                    rows.push_back(RowTexts(*table.model(), row));
                // Queued before clicking, so the CSV is saved at csv.
                ui.AnswerSaveFileName(csv);
                Click(*result, "保存为CSV...");
                Click(*result, "关闭");
            });
            Click(dialog, "比较");
            // Runs the line and events until the comparison is done, so the timer has met the
            // result dialog before 退出 is clicked.
            Pump();
            QCoreApplication::processEvents();
            Click(dialog, "退出");
        });
        EXPECT_EQ(title, "比较结果");
        EXPECT_EQ(summary, c.summary);
        EXPECT_EQ(rows, c.rows);
        std::ifstream saved(csv, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(saved), {}};
        EXPECT_NE(text.find("功能码"), std::string::npos);
        // The header is written in every case, but P0.00 appears only when a difference was found.
        EXPECT_EQ(text.find("P0.00") != std::string::npos, !c.rows.empty());
    }
}

}  // namespace

}  // namespace vantaro
