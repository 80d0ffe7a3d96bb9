#pragma once

#include <QAbstractTableModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPalette>
#include <QString>
#include <QTableView>

namespace vantaro {

// A list whose core gives every text: RowCount(), kColumns, ColumnHeader(c) and
// CellText(row, c), and may grey cells: CellGreyed(row, c) with CellTip(row, c). Texts are asked
// for as the view paints, so a repaint shows the core's state at that moment.
template <class Core>
class CoreTableModel : public QAbstractTableModel {
  public:
    explicit CoreTableModel(const Core& core, QObject* parent = nullptr)
        : QAbstractTableModel(parent), core_(core) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : core_.RowCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : Core::kColumns;
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid()) return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(core_.CellText(index.row(), index.column()));
        // A core that greys some cells says why in their tip.
        if constexpr (requires { core_.CellGreyed(0, 0); }) {
            if (role == Qt::ForegroundRole && core_.CellGreyed(index.row(), index.column()))
                return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
            if (role == Qt::ToolTipRole) {
                const std::string tip = core_.CellTip(index.row(), index.column());
                if (!tip.empty()) return QString::fromStdString(tip);
            }
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return QString::fromUtf8(Core::ColumnHeader(section));
    }

    // One cell repaints; alone, so that the view paints no more than its rectangle.
    void RepaintCell(int row, int column) {
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ForegroundRole, Qt::ToolTipRole});
    }

    // The columns from `first` on repaint; rows and selection stay.
    void RepaintColumns(int first) {
        const int rows = rowCount();
        if (rows == 0) return;
        emit dataChanged(index(0, first), index(rows - 1, Core::kColumns - 1),
                         {Qt::DisplayRole, Qt::ForegroundRole, Qt::ToolTipRole});
    }

  private:
    const Core& core_;
};

// A report list over the model: grid lines, one whole row selected at a time, nothing edited
// in place, the core's column widths in pixels.
template <class Core>
void ShowAsReport(QTableView& list, CoreTableModel<Core>& model) {
    list.setModel(&model);
    list.setShowGrid(true);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setWordWrap(false);
    list.verticalHeader()->hide();
    list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
    list.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list.horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < Core::kColumns; ++column)
        list.setColumnWidth(column, Core::ColumnWidth(column));
}

}  // namespace vantaro
