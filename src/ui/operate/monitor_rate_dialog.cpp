/*
 * Shows a MonitorRateSetting as a report list that is wide enough for all of its columns. A double
 * click on a row is passed to the setting, and the list repaints when the setting reports a
 * change.
 */
#include "ui/operate/monitor_rate_dialog.h"

#include <QDialogButtonBox>
#include <QScrollBar>
#include <QVBoxLayout>

#include "operate/monitor_rate_setting.h"
#include "ui/dialog_buttons.h"
#include "ui/operate/report_list.h"

namespace vantaro {

namespace {

constexpr int kListHeight = 320;

}  // namespace

CMonitorRateDlg::CMonitorRateDlg(MonitorRateSetting& setting, QWidget* parent)
    : QDialog(parent),
      setting_(setting),
      model_(new CoreTableModel<MonitorRateSetting>(setting, this)),
      list_(new QTableView(this)) {
    setWindowTitle(QString::fromStdString(setting_.Title()));
    ShowAsReport(*list_, *model_);
    // The minimum width is both frame edges, plus a vertical scroll bar, plus every column; for
    // example, frame 1, scroll bar 17 and columns of 120 and 200 give 2 + 17 + 320 = 339 px.
    int width = 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < MonitorRateSetting::kColumns; ++column)
        width += MonitorRateSetting::ColumnWidth(column);
    list_->setMinimumSize(width, kListHeight);
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click below the last row gives an invalid index and is ignored; only a true
        // result from OnDoubleClick repaints the columns.
        if (index.isValid() && setting_.OnDoubleClick(index.row())) model_->RepaintColumns(0);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(OkCancelButtons(*this));
}

}  // namespace vantaro
