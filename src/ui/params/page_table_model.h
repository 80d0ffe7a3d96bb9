#pragma once

#include <QAbstractTableModel>

namespace vantaro {

class ParamPage;

// The rows of the shown group; every text is asked of the page when the view paints, so a
// value stored later shows at the next repaint.
class PageTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit PageTableModel(ParamPage& page, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    ParamPage& page_;
};

}  // namespace vantaro
