/*
 * Tests the parameter tree, the page list and the search pane over an application with a simulated
 * line, checking what they show and which dialogs and messages user actions raise. One fixture
 * supplies hand-made tables with one group of four parameters, one for each value editor; the
 * other uses the sample workbook and places the page under a search field in a shown window. Both
 * fixtures add drive 1 in standby and go online in SetUp. Their Pump alternates the event loop
 * with the engine's passes until a pass returns false. Modal dialogs and message boxes are
 * inspected and closed from timers, because opening one blocks the test until it closes.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidgetItem>

#include <array>
#include <memory>

#include "app_on_simulated_line.h"
#include "config/function_code_table.h"
#include "nodes/node_table.h"
#include "params/param_page.h"
#include "params/param_value_table.h"
#include "test_app.h"
#include "ui/params/page_table_model.h"
#include "ui/params/param_search_pane.h"
#include "ui/params/value_editor_dialogs.h"
#include "ui/params/view_select_page.h"
#include "ui/params/view_show_page.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

// The drive that every test shows and edits.
constexpr uint8_t kEditedNode = 1;

// One group with one parameter for each editor; the enumeration has the lines "1:开" and "0:关".
std::array<FunctionCodeTable, kDriveTypeCount> EditorTables() {
    // Only drive type 0 gets entries; the tables of the other drive types stay empty.
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    FunctionCodeTable& t = tables[0];
    t.SetDescription(0, "基本");
    const struct {
        int16_t ratio;
        uint32_t kind;
    } params[] = {{1, 0}, {1, 1}, {1, 2}, {10, 1}};
    for (int i = 0; i < 4; ++i) {
        t.AddFunctionCode(0, static_cast<uint32_t>(i), static_cast<uint32_t>(i), "参数", 1,
                          params[i].ratio, 0, 0, params[i].kind);
        t.AddDescLine(0, i, "1:开");
        t.SetMaxBound(0, i, {0, 100});
    }
    // The second line goes only on parameter 0, so it alone has two lines, with 1:开 first and 0:关
    // second.
    t.AddDescLine(0, 0, "0:关");
    return tables;
}

// The tree and page of the tool's wiring over a simulated drive; the test thread runs the
// engine's passes and the event loop in turn.
class ParamPageViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto tables = std::make_unique<ConfigTables>();
        tables->functionCodes = EditorTables();
        line = std::make_unique<SimulatedApp>(ui, std::move(tables));
        ASSERT_TRUE(line->Ready());
        line->AddDrive(kEditedNode, 0);
        app = &line->App();
        // The drive is set to type 0, whose table was built above, and to standby before
        // Connect(1) puts the line online.
        app->Nodes().SetDriveType(kEditedNode, 0);
        app->Nodes().SetStatus(kEditedNode, kStatusStandby);
        ASSERT_EQ(app->Engine().Connect(1), 0);
        tree = std::make_unique<CViewSelectPage>(app->Page());
        list = std::make_unique<CViewShowPage>(app->Page());
    }

    // Processes events, then runs engine passes for as long as a pass returns true, and processes
    // events once more so that anything posted by the last pass is delivered.
    void Pump() {
        do {
            QCoreApplication::processEvents();
        } while (line->RunOnePass());
        QCoreApplication::processEvents();
    }

    QtUi ui;
    std::unique_ptr<SimulatedApp> line;
    AppContext* app = nullptr;
    std::unique_ptr<CViewSelectPage> tree;
    std::unique_ptr<CViewShowPage> list;
};

TEST_F(ParamPageViewTest, ListsTheGroupAndDoubleClickOpensTheMatchingEditor) {
    // Choosing the page node and pumping loads group 0 into both the tree and the list.
    app->Page().OnPageNode(kEditedNode);
    Pump();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "P0族 基本");

    QAbstractItemModel* model = list->model();
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"序号", "名称", "缺省值", "当前值", "备注"}));
    ASSERT_EQ(model->rowCount(), 4);
    // The hex parameter is shown with 0x and four digits; row 3's ratio of 10 shows its value with
    // one decimal place.
    EXPECT_EQ(model->data(model->index(2, 3)).toString(), "0x0001");
    EXPECT_EQ(model->data(model->index(3, 3)).toString(), "0.1");

    // The names include the namespace because metaObject's className is the fully qualified class
    // name.
    const char* expected[] = {"vantaro::CEditEnumDlg", "vantaro::CEditDecDlg",
                              "vantaro::CEditHexDlg", "vantaro::CEditFloatDlg"};
    for (int row = 0; row < 4; ++row) {
        QString opened;
        // The zero-delay timer runs inside the dialog's own event loop, after the double click has
        // opened it; it records the class and rejects the dialog.
        QTimer::singleShot(0, [&opened] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            opened = dialog->metaObject()->className();
            dialog->reject();
        });
        // Emitting doubleClicked directly returns only after the dialog has closed.
        emit list->doubleClicked(model->index(row, 1));
        EXPECT_EQ(opened, expected[row]);
    }
    // After four rejected editors, no operation is left marked as in progress.
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

// Off-line, the page of a node stays empty; each click on P0 tries again, the first one and
// the one on the item already selected.
TEST_F(ParamPageViewTest, ClicksOnTheShownGroupFetchItWhileItIsNotLoaded) {
    // Connect(0) takes the line offline before the page node is chosen.
    ASSERT_EQ(app->Engine().Connect(0), 0);
    QStringList boxes;
    QTimer answer;
    // Every 10 ms the timer records the text of any modal message box and confirms it.
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        boxes << box->text();
        FindButton(*box, "确定")->click();
    });
    answer.start(10);
    app->Page().OnPageNode(kEditedNode);
    Pump();
    tree->show();
    QTreeWidgetItem* p0 = tree->topLevelItem(0)->child(0);
    // click sends a real press and release to the viewport instead of setting the current item, so
    // the tree's own selection handling runs, including when the item is already current.
    auto click = [this, p0] {
        const QPoint at = tree->visualItemRect(p0).center();
        const QPoint global = tree->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &press);
        QApplication::sendEvent(tree->viewport(), &release);
        Pump();
    };
    click();
    // P0 becomes current even though its fetch was refused.
    EXPECT_EQ(tree->currentItem(), p0);
    const QString offline = "目前处于离线状态, 该功能码不能获取.请设置为在线再操作,谢谢!";
    EXPECT_EQ(boxes, (QStringList{offline, offline}));
    EXPECT_EQ(list->model()->rowCount(), 0);

    ASSERT_EQ(app->Engine().Connect(1), 0);
    // Once online, a click on the P0 that is already current loads its four rows and raises no
    // further message.
    click();
    EXPECT_EQ(list->model()->rowCount(), 4);
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(ParamPageViewTest, EnumerationCellsTipTheirLinesAndTheEditorOpensOnTheValuesLine) {
    line->Bus().SetRegister(kEditedNode, 0, 0);
    app->Page().OnPageNode(kEditedNode);
    Pump();
    QAbstractItemModel* model = list->model();
    auto tip = [model](int row, int column) {
        return model->data(model->index(row, column), Qt::ToolTipRole);
    };
    // Tips are plain text converted with white space kept: one line per enumeration line, with ●
    // marking the chosen line and ○ the others.
    auto shown = [](const char* text) {
        return Qt::convertFromPlainText(QString(text), Qt::WhiteSpacePre);
    };
    EXPECT_EQ(tip(0, 3).toString(), shown("○ 1:开\n● 0:关"));
    // The default column marks its own choice, 1:开, independently of the current value.
    EXPECT_EQ(tip(0, 2).toString(), shown("● 1:开\n○ 0:关"));
    EXPECT_FALSE(tip(0, 1).isValid());
    EXPECT_FALSE(tip(1, 3).isValid());  // a decimal integer

    int currentLine = -1;
    QTimer::singleShot(0, [&currentLine] {
        auto* dialog = qobject_cast<CEditEnumDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        currentLine = dialog->Lines()->currentRow();
        dialog->reject();
    });
    emit list->doubleClicked(model->index(0, 1));
    EXPECT_EQ(currentLine, 1);
}

// The page under its search field in a window with a status bar, on the sample workbook's
// drive type 0, which has "加速" in names of P0, P3 and P8.
class ParamSearchViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        line = std::make_unique<SimulatedApp>(ui);
        ASSERT_TRUE(line->Ready());
        line->AddDrive(kEditedNode, 0);
        app = &line->App();
        app->Nodes().SetDriveType(kEditedNode, 0);
        app->Nodes().SetStatus(kEditedNode, kStatusStandby);
        ASSERT_EQ(app->Engine().Connect(1), 0);
        tree = std::make_unique<CViewSelectPage>(app->Page());
        // setCentralWidget gives the window ownership of the pane, so the pane is never deleted by
        // the fixture itself.
        pane = new ParamSearchPane(app->Page());
        window.setCentralWidget(pane);
        window.resize(800, 600);
        // The window is shown and the field focused because the tests check whether the popup of
        // matches is visible, and a widget in a window that was never shown is never visible.
        window.show();
        window.activateWindow();
        pane->Field()->setFocus();
    }

    void ShowNode() {
        app->Page().OnPageNode(kEditedNode);
        Pump();
    }

    void Pump() {
        do {
            QCoreApplication::processEvents();
        } while (line->RunOnePass());
        QCoreApplication::processEvents();
    }

    // Keys go straight to the field; with Key_unknown and a text, the field inserts that text as
    // if it had been typed.
    void Press(int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(pane->Field(), &press);
    }

    void Type(const QString& text) {
        for (const QChar c : text)
            Press(Qt::Key_unknown, QString(c));
    }

    QStringList Matches() const {
        QStringList texts;
        for (int row = 0; row < pane->Matches()->count(); ++row)
            texts << pane->Matches()->item(row)->text();
        return texts;
    }

    void ClickMatch(int row) {
        QListWidget* matches = pane->Matches();
        const QPoint at = matches->visualItemRect(matches->item(row)).center();
        // Sends a press and then a release at the row's centre on the list's viewport, so that the
        // list's own click handling chooses the row.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, matches->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(matches->viewport(), &click);
        }
    }

    // The code of the selected row; "" when none is.
    QString SelectedCode() const {
        const QModelIndexList rows = pane->List()->selectionModel()->selectedRows(0);
        return rows.size() == 1 ? rows[0].data().toString() : QString();
    }

    int TreeGroup() const {
        QTreeWidgetItem* item = tree->currentItem();
        // The tree keeps each item's group number in its UserRole data; -1 means no item is
        // current.
        return item == nullptr ? -1 : item->data(0, Qt::UserRole).toInt();
    }

    QtUi ui;
    std::unique_ptr<SimulatedApp> line;
    AppContext* app = nullptr;
    std::unique_ptr<CViewSelectPage> tree;
    QMainWindow window;
    ParamSearchPane* pane = nullptr;
};

TEST_F(ParamSearchViewTest, TypedCodeAndEnterShowItsGroupWithItsRowSelected) {
    ShowNode();
    // Group 1 is shown first so that the search's switch to group 0 can be seen.
    app->Page().OnTreeSelection(1);
    Pump();
    ASSERT_EQ(app->Page().ShownGroup(), 1);

    Type("P0.08");
    EXPECT_TRUE(pane->Matches()->isVisible());
    ASSERT_FALSE(Matches().isEmpty());
    EXPECT_EQ(Matches().front(), "P0.08  预置频率");
    // Return chooses the first match, shows its group and closes the popup.
    Press(Qt::Key_Return);
    Pump();
    EXPECT_FALSE(pane->Matches()->isVisible());
    EXPECT_EQ(app->Page().ShownGroup(), 0);
    EXPECT_EQ(TreeGroup(), 0);
    EXPECT_EQ(SelectedCode(), "P0.08");
    EXPECT_EQ(pane->Field()->text(), "P0.08");
}

TEST_F(ParamSearchViewTest, NamePartListsMatchesAcrossGroupsAndAnUnloadedOneIsFetchedFirst) {
    ShowNode();
    // Group 8 is still unloaded when the search starts.
    ASSERT_EQ(app->PageTable().GetGroupState(8), GroupState::NotLoaded);

    Type("加速");
    const QStringList matches = Matches();
    EXPECT_TRUE(matches.contains("P0.17  加速时间1"));
    EXPECT_TRUE(matches.contains("P3.15  VF分离的电压加速时间"));
    const auto wanted = matches.indexOf("P8.03  加速时间2");
    ASSERT_GT(wanted, 0);
    // Each Down moves the highlight one match on from the first, and Return then chooses the
    // highlighted match.
    for (qsizetype i = 0; i < wanted; ++i)
        Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    // The tree moves to group 8 at once, but no row is selected until Pump has fetched the group
    // and the page shows it.
    EXPECT_EQ(TreeGroup(), 8);
    EXPECT_EQ(SelectedCode(), "");
    Pump();
    EXPECT_EQ(app->PageTable().GetGroupState(8), GroupState::Loaded);
    EXPECT_EQ(app->Page().ShownGroup(), 8);
    EXPECT_EQ(SelectedCode(), "P8.03");
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(ParamSearchViewTest, ClickChoosesAndEscapeCloses) {
    ShowNode();
    Type("加速");
    // Escape closes the popup; typing more then reopens it with the longer query.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(pane->Matches()->isVisible());
    Type("时间1");
    ASSERT_TRUE(pane->Matches()->isVisible());
    ASSERT_EQ(Matches().front(), "P0.17  加速时间1");
    // A click on a match acts like Return: the popup closes and, after Pump, the match's row is
    // selected.
    ClickMatch(0);
    Pump();
    EXPECT_FALSE(pane->Matches()->isVisible());
    EXPECT_EQ(SelectedCode(), "P0.17");
}

TEST_F(ParamSearchViewTest, WithoutAPageNodeNothingIsFound) {
    // With no page node chosen there is nothing to search, so no match appears and the popup stays
    // closed.
    Type("P0.08");
    EXPECT_TRUE(Matches().isEmpty());
    EXPECT_FALSE(pane->Matches()->isVisible());
    Press(Qt::Key_Return);
    // Return with no match reports the failure in the window's status bar and quotes the typed
    // text.
    EXPECT_EQ(window.statusBar()->currentMessage(), "没有找到参数\"P0.08\"");
}

}  // namespace

}  // namespace vantaro
