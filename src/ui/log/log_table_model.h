#pragma once

#include <QAbstractTableModel>
#include <QTimer>

#include "log/frame_log.h"

namespace vantaro {

// The rows of the log list. Texts are made from the ring when the view asks; the model keeps
// only the number of rows it has announced. New records are announced in batches, so that a
// burst of records costs one layout and one repaint.
class LogTableModel : public QAbstractTableModel, public LogListView {
    Q_OBJECT

  public:
    explicit LogTableModel(FrameLog& log, QObject* parent = nullptr);
    ~LogTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void RecordStored(int32_t index, int32_t rows) override;
    // Announces what was stored since the last time; the refresh timer calls it.
    void Refresh();
    // "清空日志".
    void Clear();

  private:
    FrameLog& log_;
    int rows_ = 0;
    // The list was full and its records moved up by one or more.
    bool shifted_ = false;
    QTimer refresh_;
};

}  // namespace vantaro
