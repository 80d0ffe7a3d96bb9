/*
 * The table that shows the page's current group through a PageTableModel it creates and parents to
 * itself; it is read-only with single-row selection. A double-click passes that row's entry to the
 * page's editor, and a right click opens a menu that toggles the filter or refreshes the group,
 * with both entries' states read from the page. The destructor calls the page's OnClose.
 */
#include "ui/params/view_show_page.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include "params/param_page.h"
#include "ui/params/page_table_model.h"
#include "ui/popup_status_tips.h"

namespace vantaro {

namespace {

constexpr int kColumnWidths[] = {50, 150, 60, 60, 235};

}  // namespace

CViewShowPage::CViewShowPage(ParamPage& page, QWidget* parent)
    : QTableView(parent), page_(page), model_(new PageTableModel(page, this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    // One text line per parameter, as a report list shows it.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    // Five columns, matching kColumnWidths and the model; the last one also stretches to fill the
    // view.
    for (int column = 0; column < 5; ++column)
        setColumnWidth(column, kColumnWidths[column]);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const auto& rows = page_.Rows();
        // Guards against invalid indexes (row -1) and rows that are no longer there.
        if (index.row() < 0 || index.row() >= static_cast<int>(rows.size())) return;
        page_.EditParameter(rows[static_cast<size_t>(index.row())]);
    });
}

CViewShowPage::~CViewShowPage() {
    page_.OnClose();
}

void CViewShowPage::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu("过滤设置", this);
    QAction* filter = menu.addAction("只显示不同项");
    filter->setCheckable(true);
    filter->setChecked(page_.FilterOn());
    filter->setStatusTip("只显示与默认值不同的项");
    QAction* refresh = menu.addAction("更新该项");
    refresh->setEnabled(page_.RefreshEnabled());
    // Tips are sent to this view, so they reach the status bar of its window.
    ForwardStatusTips(menu, *this);
    // exec blocks until the menu closes; a dismissed menu returns null, which matches neither
    // action.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == filter) page_.OnToggleFilter();
    if (chosen == refresh) page_.OnRefreshGroup();
}

}  // namespace vantaro
