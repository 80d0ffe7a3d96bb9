#pragma once

#include <QDialog>

class QTableView;

namespace vantaro {

class MonitorRateSetting;
template <class Core>
class CoreTableModel;

// "监控速度设置[站点 n]": each quantity's refresh rate; a double click changes one through the
// enumeration editor. The rates take effect at once, so both buttons only close.
class CMonitorRateDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CMonitorRateDlg(MonitorRateSetting& setting, QWidget* parent = nullptr);

    QTableView* List() const { return list_; }

  private:
    MonitorRateSetting& setting_;
    CoreTableModel<MonitorRateSetting>* model_;
    QTableView* list_;
};

}  // namespace vantaro
