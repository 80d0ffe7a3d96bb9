/*
 * Shows the page's group tree as one root with a child per group, and each item stores its group
 * number under Qt::UserRole. Rebuild recreates the tree from the page whenever the page's tree
 * listener fires, with signals blocked so that refilling reports no selection. A change of current
 * item reports its group to the page. mousePressEvent records the current item, because a click on
 * the item that is already current produces no currentItemChanged and must be reported through
 * itemClicked instead.
 */
#include "ui/params/view_select_page.h"

#include <QHeaderView>
#include <QPointer>
#include <QSignalBlocker>

#include "params/param_page.h"

namespace vantaro {

namespace {

// The root names no group, so selecting it leaves the page as it is.
constexpr int kRootData = -1;

}  // namespace

CViewSelectPage::CViewSelectPage(ParamPage& page, QWidget* parent)
    : QTreeWidget(parent), page_(page) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    // The narrow pane scrolls only when a name is wider than it.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The QPointer makes the listener do nothing once the tree is destroyed.
    page_.ListenTree([view = QPointer<CViewSelectPage>(this)] {
        if (view) view->Rebuild();
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The root reports -1.
        if (item != nullptr) page_.OnTreeSelection(item->data(0, Qt::UserRole).toInt());
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Reports only clicks that left the selection unchanged; a click that changed it was
        // already reported through currentItemChanged.
        if (item != nullptr && item == currentBeforePress_)
            page_.OnTreeSelection(item->data(0, Qt::UserRole).toInt());
    });
    Rebuild();
}

void CViewSelectPage::mousePressEvent(QMouseEvent* event) {
    currentBeforePress_ = currentItem();
    QTreeWidget::mousePressEvent(event);
}

void CViewSelectPage::Rebuild() {
    // Without the blocker, clear and setCurrentItem would emit currentItemChanged and report
    // groups to the page.
    const QSignalBlocker blocker(this);
    // clear deletes every item, so the remembered pointer would otherwise outlive its item.
    currentBeforePress_ = nullptr;
    clear();
    // An empty root text leaves the tree empty, and no item becomes current.
    if (!page_.TreeRootText().empty()) {
        auto* root = new QTreeWidgetItem(this, {QString::fromStdString(page_.TreeRootText())});
        root->setData(0, Qt::UserRole, kRootData);
        for (const GroupTreeItem& item : page_.TreeItems()) {
            auto* child = new QTreeWidgetItem(root, {QString::fromStdString(item.text)});
            child->setData(0, Qt::UserRole, item.group);
        }
        root->setExpanded(true);
    }
    // A group with no item gives null, so no item is current.
    setCurrentItem(GroupItem(page_.SelectedTreeGroup()));
}

QTreeWidgetItem* CViewSelectPage::GroupItem(int group) const {
    // Negative groups, the root's -1 among them, never match a child.
    if (topLevelItemCount() == 0 || group < 0) return nullptr;
    QTreeWidgetItem* root = topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->data(0, Qt::UserRole).toInt() == group) return root->child(i);
    }
    return nullptr;
}

}  // namespace vantaro
