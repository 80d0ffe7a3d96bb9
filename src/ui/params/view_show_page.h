#pragma once

#include <QTableView>

namespace vantaro {

class ParamPage;
class PageTableModel;

// The parameter page: the shown group's parameters, the "过滤设置" menu on a right click and
// the editor on a double-click.
class CViewShowPage : public QTableView {
    Q_OBJECT

  public:
    explicit CViewShowPage(ParamPage& page, QWidget* parent = nullptr);
    // The page's pending reads and writes go with the window.
    ~CViewShowPage() override;

    PageTableModel* Model() const { return model_; }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    ParamPage& page_;
    PageTableModel* model_;
};

}  // namespace vantaro
