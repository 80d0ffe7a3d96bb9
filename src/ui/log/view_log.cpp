/*
 * The log pane: a read-only table over LogTableModel, with a context menu to clear, pause and
 * resume the log. Rows have a fixed height, and the time column is sized from a sample time text.
 * The list keeps to its end only while the user is there. SaveLog toggles the log file and signals
 * its new state, and EditSettings opens the settings dialog on the log's settings.
 */
#include "ui/log/view_log.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <chrono>

#include <QVBoxLayout>
#include "log/log_text.h"

#include "ui/log/log_setting_dialog.h"
#include "ui/log/log_table_model.h"
#include "ui/popup_status_tips.h"

namespace vantaro {

namespace {

// The message and the frame bytes; the time column follows its text.
constexpr int kTextColumnWidth = 160;
// The cell's own margins around its text.
constexpr int kTimePadding = 16;

// Wide enough for a whole time text in the list's font.
int TimeColumnWidth(const QFontMetrics& metrics) {
    // The sample is the current time's text; its width stands in for every time text.
    char sample[kLogTimeSize];
    FormatLogTime(std::chrono::system_clock::now(), sample);
    return metrics.horizontalAdvance(QString::fromUtf8(sample)) + kTimePadding;
}

}  // namespace

CViewLog::CViewLog(FrameLog& log, QWidget* parent)
    : QWidget(parent),
      log_(log),
      model_(new LogTableModel(log, this)),
      list_(new QTableView(this)),
      popup_(new QMenu("日志操作", this)) {
    list_->setModel(model_);
    list_->setShowGrid(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    // Every row has the same height, so the view never measures rows it does not show.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A 16-pixel line height gives 20-pixel rows.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->setColumnWidth(0, TimeColumnWidth(list_->fontMetrics()));
    for (int column = 1; column < 3; ++column)
        list_->setColumnWidth(column, kTextColumnWidth);
    // New records are followed only while the list shows its end.
    connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = list_->verticalScrollBar();
        // Measured before the insertion: a list at its bottom follows the new rows, while a list
        // scrolled up stays where it is.
        followEnd_ = bar->value() == bar->maximum();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followEnd_) list_->scrollToBottom();
    });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &CViewLog::ShowPopup);

    popup_->addAction("清空日志", this, &CViewLog::ClearLog)
        ->setStatusTip("清空日志框中已经写了的日志.");
    popup_->addSeparator();
    pause_ = popup_->addAction("暂停日志", this, &CViewLog::PauseLog);
    resume_ = popup_->addAction("恢复日志", this, &CViewLog::ResumeLog);
    pause_->setStatusTip("暂时停止写日志");
    resume_->setStatusTip("恢复写日志");
    pause_->setCheckable(true);
    resume_->setCheckable(true);
    ForwardStatusTips(*popup_, *this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
}

QMenu* CViewLog::PopupMenu() {
    // Both actions are checkable and are set from Enabled each time the menu opens, so exactly one
    // of them is checked.
    pause_->setChecked(!log_.Enabled());
    resume_->setChecked(log_.Enabled());
    return popup_;
}

void CViewLog::ShowPopup(const QPoint& at) {
    PopupMenu()->exec(list_->viewport()->mapToGlobal(at));
}

void CViewLog::ClearLog() {
    // Clearing goes through the model, so the views are reset together with the ring.
    model_->Clear();
}

void CViewLog::PauseLog() {
    log_.Pause();
}

void CViewLog::ResumeLog() {
    log_.Resume();
}

void CViewLog::SaveLog() {
    log_.ToggleLogFile();
    // The signal carries the state after the toggle, read back from the log.
    emit LogFileChanged(log_.LogFileActive());
}

void CViewLog::EditSettings() {
    CLogSettingDlg dialog(log_.Settings(), this);
    dialog.exec();
}

}  // namespace vantaro
