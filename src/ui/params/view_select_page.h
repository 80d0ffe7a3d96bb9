#pragma once

#include <QTreeWidget>

namespace vantaro {

class ParamPage;

// The group tree: the drive type of the page node, and under it one item per group with
// definitions. Choosing a group shows it in the page; clicking the shown group again fetches it
// when it is not loaded.
class CViewSelectPage : public QTreeWidget {
    Q_OBJECT

  public:
    explicit CViewSelectPage(ParamPage& page, QWidget* parent = nullptr);

    // The item of a group, or null.
    QTreeWidgetItem* GroupItem(int group) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Rebuild();

    ParamPage& page_;
    // A click on the item that was already selected asks for its group again.
    QTreeWidgetItem* currentBeforePress_ = nullptr;
};

}  // namespace vantaro
