#pragma once

#include <QTreeWidget>

namespace vantaro {

class ParamPage;

// The group tree: the drive type of the page node, and under it one item per group with
// definitions. Choosing a group shows it in the page.
class CViewSelectPage : public QTreeWidget {
    Q_OBJECT

  public:
    explicit CViewSelectPage(ParamPage& page, QWidget* parent = nullptr);

    // The item of a group, or null.
    QTreeWidgetItem* GroupItem(int group) const;

  private:
    void Rebuild();

    ParamPage& page_;
};

}  // namespace vantaro
