#include "ui/operate/view_run_param.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "operate/monitor_rate_setting.h"
#include "shell/app_context.h"
#include "ui/operate/monitor_rate_dialog.h"
#include "ui/operate/report_list.h"

namespace vantaro {

namespace {

// The monitor's throttle decides on each tick whether a repaint is due.
constexpr int kViewTickMs = 15;
// The drives' columns: slot 0, then slot 1.
constexpr int kFirstValueColumn = 2;

}  // namespace

CViewRunParam::CViewRunParam(AppContext& context, Ui& ui, QWidget* parent)
    : QTableView(parent),
      context_(context),
      ui_(ui),
      model_(new CoreTableModel<RunParamMonitor>(context.Monitor(), this)),
      popup_(new QMenu("速度设置", this)) {
    ShowAsReport(*this, *model_);
    popup_->addAction("设置监控速度", this, &CViewRunParam::OpenRateDialog);
    record_ =
        popup_->addAction("记录到文件", this, [this] { context_.Recording().OnRecordCommand(); });
    record_->setCheckable(true);

    RunParamMonitor& monitor = context_.Monitor();
    // The monitor outlives the window and keeps its listeners.
    // A range of cells would repaint the whole list; each changed cell paints alone.
    monitor.ListenRepaint([view = QPointer<CViewRunParam>(this)] {
        if (!view) return;
        for (const MonitorCell& cell : view->context_.Monitor().ChangedCells())
            view->model_->RepaintCell(cell.item, kFirstValueColumn + cell.slot);
    });
    monitor.ListenSlotsChanged([view = QPointer<CViewRunParam>(this)] {
        if (view) view->model_->RepaintColumns(0);
    });
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, [this] { context_.Monitor().OnTick(); });
    tick->start(kViewTickMs);
}

bool CViewRunParam::PreparePopup(const QPoint& at) {
    if (!context_.Monitor().OnRightClick(columnAt(at.x()))) return false;
    record_->setChecked(context_.Recording().Recording());
    return true;
}

void CViewRunParam::contextMenuEvent(QContextMenuEvent* event) {
    if (PreparePopup(event->pos())) popup_->exec(event->globalPos());
}

void CViewRunParam::OpenRateDialog() {
    MonitorRateSetting setting(context_.Monitor(), context_.Engine(), context_.Settings(),
                               context_.Nodes(), ui_);
    CMonitorRateDlg dialog(setting, this);
    dialog.exec();
}

}  // namespace vantaro
