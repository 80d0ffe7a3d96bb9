/*
 * Drives the operation control panel and the run-parameter monitor over an application wired to a
 * simulated line. A scripted Ui answers prompts, file dialogs and editors, and records messages
 * and editor requests for the checks. DiscoverDrive puts drive 1 on the line and runs the add-node
 * command, after which the views are expected to show it in monitor slot 0. Each user action is
 * followed by Pump before its effect is checked. The tests cover the panel's target list, lock
 * box, jog and setpoint buttons, the monitor's cells, greyed readings and tips, its right-click
 * menu with recording to a file, and the monitor-rate dialog.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <string>

#include "app_on_simulated_line.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "operate/monitor_rate_setting.h"
#include "sim/sim_bus.h"
#include "test_app.h"
#include "ui/operate/monitor_rate_dialog.h"
#include "ui/operate/view_control.h"
#include "ui/operate/view_run_param.h"

namespace vantaro {

namespace {

// The one drive that every test discovers; it is also the entry that appears in the target list
// and in the rate dialog's title.
constexpr uint8_t kViewNode = 1;

QStringList ItemTexts(const QComboBox& list) {
    QStringList texts;
    for (int item = 0; item < list.count(); ++item)
        texts << list.itemText(item);
    return texts;
}

QStringList Headers(const QAbstractItemModel& model) {
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    return headers;
}

// Reads a cell's display text; an invalid value reads as an empty string.
QString Cell(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

// The panel and the monitor over the tool's wiring, with the scripted Ui.
class OperateViews : public AppOnSimulatedLine {
  protected:
    // "增加变频器" finds drive 1, which becomes the page node and monitor slot 0.
    void DiscoverDrive() {
        // The drive is placed on the simulated line, and the Ui is scripted to answer the
        // node-range prompt with 1 to 1, so the search finds exactly this drive.
        line->AddDrive(kViewNode, 0);
        ui.AnswerNodeRange(kViewNode, kViewNode);
        app->Commands().OnAddNode();
        Pump();
        // An ASSERT inside a void helper returns only from the helper, so the calling test carries
        // on even when discovery fails.
        ASSERT_EQ(app->Selection().SlotNode(0), kViewNode);
    }
};

TEST_F(OperateViews, ControlPanelFollowsTheTargetAndForwardsClicks) {
    CViewControl view(app->Control());
    QComboBox& targets = *view.NodeList();
    // Before discovery, the list holds only the all-nodes entry.
    EXPECT_EQ(ItemTexts(targets), QStringList{"所有"});
    DiscoverDrive();
    EXPECT_EQ(ItemTexts(targets), (QStringList{"所有", "1"}));
    // The drive found is the target: "所有" only once chosen.
    EXPECT_EQ(targets.currentIndex(), 1);

    // The target "所有" has no lock: the box undoes its own toggle.
    targets.setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which a combo box emits only on a user's choice, so
    // the test emits the signal itself to reach the panel's handler.
    emit targets.activated(0);
    view.LockBox()->click();
    EXPECT_FALSE(view.LockBox()->isChecked());

    targets.setCurrentIndex(1);
    emit targets.activated(1);
    // Refused while the new target's setpoint is on its way: the list goes back.
    targets.setCurrentIndex(0);
    emit targets.activated(0);
    EXPECT_EQ(targets.currentIndex(), 1);
    Pump();
    // Once the pending setpoint has arrived, the control target is still the drive and not the
    // all-nodes entry.
    EXPECT_EQ(app->Control().Node(), kViewNode);

    QPushButton* forwardJog = FindButton(view, "正转点动");
    ASSERT_NE(forwardJog, nullptr);
    // Forward jog turns its own button into the stop-jog button while reverse keeps its caption;
    // the free-stop button then restores the forward caption.
    forwardJog->click();
    Pump();
    EXPECT_EQ(forwardJog->text(), "点动停止");
    EXPECT_EQ(view.ReverseJogButton()->text(), "反转点动");
    FindButton(view, "自由停车")->click();
    Pump();
    EXPECT_EQ(forwardJog->text(), "正转点动");

    // The field shows what the drive reads back, and its text goes to the core unchecked.
    view.SetpointEdit()->setText("1234");
    FindButton(view, "设置")->click();
    // The field is cleared before Pump, so 1234 can appear afterwards only if it comes from the
    // drive's read-back.
    view.SetpointEdit()->clear();
    Pump();
    EXPECT_EQ(view.SetpointEdit()->text(), "1234");
    view.SetpointEdit()->setText("12a");
    FindButton(view, "设置")->click();
    // A text that is not an integer makes the scripted Ui record an error message as its latest
    // one.
    EXPECT_EQ(ui.Messages().back(), "请输入一个整数。");
}

TEST_F(OperateViews, MonitorShowsTheSlotsDrivesAndRepaintsInPlace) {
    CViewRunParam view(*app, ui);
    const QAbstractItemModel& model = *view.model();
    int repaints = 0, resets = 0;
    // Counting dataChanged and modelReset separately shows that discovery updates cells in place
    // and never resets the model.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++repaints; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    EXPECT_EQ(Headers(model), (QStringList{"序号", "名称", "当前值1", "当前值2"}));
    ASSERT_EQ(model.rowCount(), app->Monitor().RowCount());
    // The view takes its column widths from the monitor's own table.
    EXPECT_EQ(view.columnWidth(1), RunParamMonitor::ColumnWidth(1));
    // Before discovery, the value cell in row 1 is blank.
    EXPECT_EQ(Cell(model, 1, 2), "");

    DiscoverDrive();
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Cell(model, 0, 2), "是");
    // After discovery, row 1 of slot 0's column shows the node zero-padded to two digits, while
    // slot 1's column stays blank.
    EXPECT_EQ(Cell(model, 1, 2), "01");
    EXPECT_EQ(Cell(model, 1, 3), "");
    // Rows other than the ones checked here take their text straight from the monitor's CellText.
    EXPECT_EQ(Cell(model, 4, 1), QString::fromStdString(app->Monitor().CellText(4, 1)));
}

// A quantity without a fresh reading is "--" in the disabled text colour, its failure as the
// tip; one with a reading has neither.
TEST_F(OperateViews, MonitorGreysAQuantityWithoutAReadingAndSaysWhy) {
    CViewRunParam view(*app, ui);
    const QAbstractItemModel& model = *view.model();
    line->AddDrive(kViewNode, 0);
    sim::SimFaults refusing;
    // The simulated drive answers reads of this register with exception 2, so the quantity's row
    // gets no fresh reading.
    refusing.exceptions[0x3005] = 2;
    ASSERT_EQ(bus->SetFaults(kViewNode, refusing), 0);
    ui.AnswerNodeRange(kViewNode, kViewNode);
    app->Commands().OnAddNode();
    Pump();
    const int refused = 10;  // 0x3005
    // Row 10 is the refused quantity and row 11 its neighbour, which is read normally; column 2
    // holds slot 0's values.
    const QModelIndex greyed = model.index(refused, 2);
    const QModelIndex read = model.index(refused + 1, 2);
    EXPECT_EQ(model.data(greyed).toString(), "--");
    EXPECT_EQ(model.data(greyed, Qt::ToolTipRole).toString(), "非法数据地址");
    // The grey is the application palette's disabled text colour, so it follows the platform
    // theme.
    EXPECT_EQ(model.data(greyed, Qt::ForegroundRole).value<QBrush>().color(),
              QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_NE(model.data(read).toString(), "--");
    EXPECT_FALSE(model.data(read, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(read, Qt::ForegroundRole).isValid());
    // Only the value cell is greyed; the name cell of the same row sets no colour at all.
    EXPECT_FALSE(model.data(model.index(refused, 1), Qt::ForegroundRole).isValid());
}

// The menu opens only over a monitored drive's column, with "记录到文件" checked while a
// recording runs.
TEST_F(OperateViews, RightClickOpensTheMenuOnlyOverAMonitoredDrive) {
    CViewRunParam view(*app, ui);
    // The view needs a real size so that column positions map to points; at gives a point 2 pixels
    // inside a column's left edge, near the top.
    view.resize(600, 400);
    const auto at = [&view](int column) {
        return QPoint(view.columnViewportPosition(column) + 2, 5);
    };
    // With no drive discovered, even the value column opens no menu.
    EXPECT_FALSE(view.PreparePopup(at(2)));
    DiscoverDrive();
    const struct {
        int column;
        bool opens;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(view.PreparePopup(at(c.column)), c.opens) << c.column;
    // At x 590 in a 600-wide view, the point lies past the last column.
    EXPECT_FALSE(view.PreparePopup(QPoint(590, 5))) << "beyond the last column";

    ASSERT_TRUE(view.PreparePopup(at(2)));
    QMenu& menu = *view.PopupMenu();
    EXPECT_EQ(menu.title(), "速度设置");
    ASSERT_EQ(menu.actions().size(), 2);
    QAction* rate = menu.actions()[0];
    QAction* record = menu.actions()[1];
    EXPECT_EQ(rate->text(), "设置监控速度");
    EXPECT_EQ(record->text(), "记录到文件");
    EXPECT_FALSE(record->isChecked());

    // The process id in the name keeps concurrent test runs from sharing one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vantaro-operate-views-" + std::to_string(::getpid()) + ".csv"))
                                 .string();
    // A cancelled file dialog starts nothing, whatever the click did to the check mark.
    record->trigger();
    EXPECT_FALSE(app->Recording().Recording());
    // PreparePopup is called before each look at the check mark because it sets the mark from the
    // recording state.
    view.PreparePopup(at(2));
    EXPECT_FALSE(record->isChecked());
    ui.AnswerSaveFileName(path);
    record->trigger();
    EXPECT_TRUE(app->Recording().Recording());
    view.PreparePopup(at(2));
    EXPECT_TRUE(record->isChecked());
    // A further trigger while recording stops the recording.
    record->trigger();
    EXPECT_FALSE(app->Recording().Recording());
    view.PreparePopup(at(2));
    EXPECT_FALSE(record->isChecked());
    std::filesystem::remove(path);
}

// "设置监控速度" opens the dialog for the right-clicked drive; a double click changes a rate
// through the enumeration editor and the list shows it.
TEST_F(OperateViews, RateDialogChangesARateOnDoubleClick) {
    CViewRunParam view(*app, ui);
    DiscoverDrive();
    ASSERT_TRUE(view.PreparePopup(QPoint(view.columnViewportPosition(2) + 2, 5)));
    const int item = MonitorRateSetting::kFirstItem;
    const uint32_t before = app->Nodes().GetRefreshRate(kViewNode, item);
    // Picks a rate that differs from the current one: 3, or 4 if it is already 3, so the change is
    // visible.
    const uint32_t after = before == 3 ? 4 : 3;
    // The scripted enumeration editor will answer with the new rate.
    ui.AnswerEditor(std::to_string(after));

    QString title;
    QStringList headers;
    int rows = -1;
    QString shownBefore, shownAfter;
    // The dialog is modal, so the trigger below blocks in its event loop; a zero-delay timer runs
    // this lambda inside that loop to inspect the list, double-click the first row and cancel.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CMonitorRateDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        title = dialog->windowTitle();
        const QAbstractItemModel& model = *dialog->List()->model();
        headers = Headers(model);
        rows = model.rowCount();
        shownBefore = Cell(model, 0, 2);
        emit dialog->List()->doubleClicked(model.index(0, 1));
        shownAfter = Cell(model, 0, 2);
        // Cancelling closes the dialog, yet the rate already set by the double click stays in the
        // node table, as the check below confirms.
        FindButton(*dialog, "取消")->click();
    });
    view.PopupMenu()->actions()[0]->trigger();

    EXPECT_EQ(title, "监控速度设置[站点 1]");
    EXPECT_EQ(headers, (QStringList{"序号", "名称", "速度"}));
    // The dialog lists one row for each monitor row from kFirstItem onward.
    EXPECT_EQ(rows, app->Monitor().RowCount() - MonitorRateSetting::kFirstItem);
    EXPECT_EQ(shownBefore, QString::number(before));
    EXPECT_EQ(shownAfter, QString::number(after));
    EXPECT_EQ(app->Nodes().GetRefreshRate(kViewNode, item), after);
    ASSERT_EQ(ui.Editors().size(), 1u);
    // The editor was opened exactly once, starting from the old rate.
    EXPECT_EQ(ui.Editors()[0].start, std::to_string(before));
}

}  // namespace

}  // namespace vantaro
