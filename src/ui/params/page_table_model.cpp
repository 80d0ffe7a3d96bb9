/*
 * Adapts a ParamPage into a five-column Qt table model that keeps no copies of its own: the row
 * count, cell text and tooltips are read from the page on every call. The page's row listener
 * resets the whole model, and its repaint listener marks every cell as changed, so attached views
 * query everything again. Both listeners hold a QPointer, so once the model is destroyed they
 * return without touching it.
 */
#include "ui/params/page_table_model.h"

#include <QPointer>
#include <QTextDocument>

#include "params/enum_lines.h"
#include "params/param_page.h"

namespace vantaro {

namespace {

constexpr int kColumnCount = 5;
constexpr const char* kHeaders[kColumnCount] = {"序号", "名称", "缺省值", "当前值", "备注"};

}  // namespace

PageTableModel::PageTableModel(ParamPage& page, QObject* parent)
    : QAbstractTableModel(parent), page_(page) {
    // The page outlives the window; a listener left behind by a closed view does nothing.
    page_.ListenRows([model = QPointer<PageTableModel>(this)] {
        if (!model) return;
        // A reset rather than insert or remove notices, because the page's rows may have changed
        // in any way, count included.
        model->beginResetModel();
        model->endResetModel();
    });
    page_.ListenRepaint([model = QPointer<PageTableModel>(this)] {
        // With no rows, index(0, 0) would be invalid, so no signal is sent.
        if (!model || model->rowCount() == 0) return;
        emit model->dataChanged(model->index(0, 0),
                                model->index(model->rowCount() - 1, kColumnCount - 1));
    });
}

int PageTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell was asked for children; the table is flat, so only the invisible
    // root has rows.
    return parent.isValid() ? 0 : static_cast<int>(page_.Rows().size());
}

int PageTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PageTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::ToolTipRole) {
        const std::string tip = PageCellTip(page_, index.row(), index.column());
        // An empty tip yields no tooltip at all, not an empty box.
        if (tip.empty()) return {};
        // Plain text kept as it is: unwrapped, blanks and all, whatever characters the lines hold.
        return Qt::convertFromPlainText(QString::fromStdString(tip), Qt::WhiteSpacePre);
    }
    if (role != Qt::DisplayRole) return {};
    return QString::fromStdString(page_.CellText(index.row(), index.column()));
}

QVariant PageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kColumnCount) {
        return {};
    }
    return QString(kHeaders[section]);
}

}  // namespace vantaro
