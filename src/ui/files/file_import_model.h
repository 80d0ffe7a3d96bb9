#pragma once

#include <QAbstractTableModel>

namespace vantaro {

class FileImport;

// The rows of the file's shown group. Texts are asked of FileImport as the view paints, so a
// value edited in memory shows at the next repaint.
class FileImportModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit FileImportModel(FileImport& fileImport, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // FileImport's rows changed.
    void Reset();

  private:
    FileImport& import_;
};

}  // namespace vantaro
