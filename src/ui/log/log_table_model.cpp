/*
 * Table model over the FrameLog ring. It registers itself as the log's list view and collects
 * record notices, then tells the views about them after a 50 ms timer. data formats each cell from
 * the ring whenever it is painted. rows_ is the count the views have been told. Refresh brings
 * rows_ up to the ring's count by a reset, an insertion or a change of all cells.
 */
#include "ui/log/log_table_model.h"

#include "log/log_text.h"

namespace vantaro {

namespace {
constexpr int kColumnCount = 3;
constexpr const char* kHeaders[kColumnCount] = {"时间", "日志信息", "当前收发内容"};
// Delay between the first record not yet announced and its announcement.
constexpr int kRefreshMs = 50;
}  // namespace

LogTableModel::LogTableModel(FrameLog& log, QObject* parent)
    : QAbstractTableModel(parent), log_(log) {
    // A notice starts the timer only when it is idle, so a burst of records within 50 ms leads to
    // one Refresh.
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &LogTableModel::Refresh);
    // The model registers here and unregisters in the destructor, so the log never calls a
    // destroyed model.
    log_.SetListView(this);
}

LogTableModel::~LogTableModel() {
    log_.SetListView(nullptr);
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    LogRecord record;
    // A row the ring does not hold gives an empty cell.
    if (!log_.Ring().RecordAtRow(index.row(), record)) return {};
    switch (index.column()) {
        case 0:
            return QString::fromUtf8(record.time);
        case 1:
            return QString::fromUtf8(record.message);
        default: {
            char bytes[kLogBytesTextSize];
            FormatLogBytes(record, bytes);
            // The byte text is read as Latin-1, one character per byte.
            return QString::fromLatin1(bytes);
        }
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section < 0 || section >= kColumnCount) return {};
    return QString::fromUtf8(kHeaders[section]);
}

void LogTableModel::RecordStored(int32_t, int32_t rows) {
    // A notice with rows 0 marks the shown rows as shifted, so the next Refresh repaints them all.
    if (rows == 0) shifted_ = true;
    if (!refresh_.isActive()) refresh_.start();
}

void LogTableModel::Refresh() {
    refresh_.stop();
    const int count = log_.Ring().Count();
    // A ring smaller than the announced count cannot be fixed by removing rows one by one, so the
    // whole model is reset.
    if (count < rows_) {
        // Cleared without this model: nothing shown is valid any more.
        beginResetModel();
        rows_ = count;
        shifted_ = false;
        endResetModel();
        return;
    }
    // For example, with 10 rows announced and 13 records held, rows 10 to 12 are inserted.
    if (count > rows_) {
        beginInsertRows(QModelIndex(), rows_, count - 1);
        rows_ = count;
        endInsertRows();
    }
    // After a shift every shown row holds a different record, so all cells are marked changed.
    if (shifted_ && rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, kColumnCount - 1), {Qt::DisplayRole});
    shifted_ = false;
}

void LogTableModel::Clear() {
    // The log is cleared between the start and end of the reset, so views never ask for rows in
    // between.
    beginResetModel();
    log_.Clear();
    rows_ = 0;
    shifted_ = false;
    endResetModel();
}

}  // namespace vantaro
