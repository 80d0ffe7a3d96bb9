/*
 * Adapts FileImport's current rows to a flat five-column Qt table. Counts and texts are read from
 * FileImport on every call, so the model keeps no copy. Reset only tells attached views to read
 * everything again.
 */
#include "ui/files/file_import_model.h"

#include "files/file_import.h"

namespace vantaro {

namespace {

constexpr int kColumnCount = 5;
constexpr const char* kHeaders[kColumnCount] = {"序号", "名称", "缺省值", "当前值", "备注"};

}  // namespace

FileImportModel::FileImportModel(FileImport& fileImport, QObject* parent)
    : QAbstractTableModel(parent), import_(fileImport) {}

int FileImportModel::rowCount(const QModelIndex& parent) const {
    // An index with a valid parent gets no rows, which keeps the table flat.
    return parent.isValid() ? 0 : static_cast<int>(import_.Rows().size());
}

int FileImportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FileImportModel::data(const QModelIndex& index, int role) const {
    // Rows at or past the current count give an empty value, covering a view that asks before the
    // next reset.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return QString::fromStdString(import_.CellText(index.row(), index.column()));
}

QVariant FileImportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kColumnCount) {
        return {};
    }
    return QString(kHeaders[section]);
}

void FileImportModel::Reset() {
    beginResetModel();
    endResetModel();
}

}  // namespace vantaro
