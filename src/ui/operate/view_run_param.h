#pragma once

#include <QTableView>

class QAction;
class QMenu;

namespace vantaro {

class AppContext;
class RunParamMonitor;
class Ui;
template <class Core>
class CoreTableModel;

// "运行状态": one row per monitor item with the values of the two monitored drives, repainted
// at the monitor's bounded rate, and the popup menu "速度设置" over a drive's column.
class CViewRunParam : public QTableView {
    Q_OBJECT

  public:
    // ui: where the rate dialog's enumeration editor opens.
    CViewRunParam(AppContext& context, Ui& ui, QWidget* parent = nullptr);

    QMenu* PopupMenu() const { return popup_; }
    // A right click at a point of the viewport, up to the menu: true when the menu opens,
    // its check mark set.
    bool PreparePopup(const QPoint& at);
    // "设置监控速度" for the drive of the column last right-clicked.
    void OpenRateDialog();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    AppContext& context_;
    Ui& ui_;
    CoreTableModel<RunParamMonitor>* model_;
    QMenu* popup_;
    QAction* record_;
};

}  // namespace vantaro
