#include "ui/log/view_log.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/log/log_setting_dialog.h"
#include "ui/log/log_table_model.h"

namespace vantaro {

namespace {
constexpr int kColumnWidths[] = {70, 160, 160};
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
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < 3; ++column)
        list_->setColumnWidth(column, kColumnWidths[column]);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &CViewLog::ShowPopup);

    popup_->addAction("清空日志", this, &CViewLog::ClearLog);
    popup_->addSeparator();
    pause_ = popup_->addAction("暂停日志", this, &CViewLog::PauseLog);
    resume_ = popup_->addAction("恢复日志", this, &CViewLog::ResumeLog);
    pause_->setCheckable(true);
    resume_->setCheckable(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
}

QMenu* CViewLog::PopupMenu() {
    pause_->setChecked(!log_.Enabled());
    resume_->setChecked(log_.Enabled());
    return popup_;
}

void CViewLog::ShowPopup(const QPoint& at) {
    PopupMenu()->exec(list_->viewport()->mapToGlobal(at));
}

void CViewLog::ClearLog() {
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
    emit LogFileChanged(log_.LogFileActive());
}

void CViewLog::EditSettings() {
    CLogSettingDlg dialog(log_.Settings(), this);
    dialog.exec();
}

}  // namespace vantaro
