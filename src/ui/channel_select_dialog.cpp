/*
 * A two-tree dialog that moves items between an offered list and a chosen list, both held by a
 * ChannelSelection model. The constructor starts the model, builds the trees and buttons, then
 * fills both trees from the model. Changing the current item in either tree tells the model what
 * is selected on that side. The arrow buttons then ask the model to add or remove that selection,
 * and the right tree is rebuilt from the model. Tree items carry the model's indices as item data,
 * so the dialog keeps no copy of the selection.
 */
#include "ui/channel_select_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/channel_selection.h"
#include "ui/dialog_buttons.h"

namespace vantaro {

namespace {

// Item data of the left tree: the model's item index, or -1 for a category node.
constexpr int kIndexRole = Qt::UserRole;

// lines decides whether top-level items show expand decorations; only the left tree, which nests
// items under categories, is built with them.
QTreeWidget* NewTree(QWidget* parent, bool lines) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(lines);
    tree->setMinimumSize(150, 300);
    return tree;
}

QTreeWidgetItem* NewItem(const std::string& text, int index) {
    auto* item = new QTreeWidgetItem({QString::fromStdString(text)});
    // Storing the index under kIndexRole lets a change of current item map straight back to the
    // model.
    item->setData(0, kIndexRole, index);
    return item;
}

}  // namespace

CChannelSelectDlg::CChannelSelectDlg(ChannelSelection& selection, Ui& ui, QWidget* parent)
    : QDialog(parent),
      selection_(selection),
      ui_(ui),
      offered_(NewTree(this, true)),
      chosen_(NewTree(this, false)) {
    // Start runs before Title and before the fills, all of which read the model.
    selection_.Start();
    // An empty model title falls back to a fixed heading.
    setWindowTitle(QString::fromStdString(selection_.Title().empty() ? std::string("通道选择")
                                                                     : selection_.Title()));
    auto* add = new QPushButton("-->>", this);
    auto* remove = new QPushButton("<<--", this);

    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(20);
    buttons->addWidget(add);
    buttons->addSpacing(12);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(OkCancelButtons(*this, Qt::Vertical));
    buttons->addSpacing(20);
    auto* layout = new QGridLayout(this);
    layout->addWidget(offered_, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(chosen_, 0, 2);

    connect(add, &QPushButton::clicked, this, &CChannelSelectDlg::AddSelected);
    connect(remove, &QPushButton::clicked, this, &CChannelSelectDlg::RemoveSelected);
    connect(offered_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OfferedChanged(current); });
    connect(chosen_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ChosenChanged(current); });

    FillOffered();
    FillChosen();
    resize(480, 380);
}

void CChannelSelectDlg::FillOffered() {
    const auto& categories = selection_.Categories();
    std::vector<QTreeWidgetItem*> nodes;
    for (const std::string& name : categories) {
        // Category nodes store -1, so making one current tells the model that no item is selected.
        nodes.push_back(NewItem(name, -1));
        offered_->addTopLevelItem(nodes.back());
    }
    for (int index : selection_.ShownItems()) {
        const ChannelSelection::Item& item = selection_.ItemAt(index);
        QTreeWidgetItem* entry = NewItem(item.name, index);
        // Without categories, items go straight to the top level; otherwise item.category indexes
        // the nodes built above, in the order Categories returned them.
        if (nodes.empty()) {
            offered_->addTopLevelItem(entry);
        } else {
            nodes[item.category]->addChild(entry);
        }
    }
    // Open every category so that the items show without a click.
    offered_->expandAll();
}

void CChannelSelectDlg::FillChosen() {
    // Cleared and rebuilt whole, so the positions always match the model's current order after
    // adds and removes.
    chosen_->clear();
    const int count = static_cast<int>(selection_.Chosen().size());
    for (int position = 0; position < count; ++position) {
        // Right-tree items store their position in the chosen list, not the model's item index.
        chosen_->addTopLevelItem(NewItem(selection_.ChosenText(position), position));
    }
}

void CChannelSelectDlg::OfferedChanged(QTreeWidgetItem* current) {
    // A null current item, as when the selection is cleared, is passed on as -1.
    selection_.SelectOffered(current ? current->data(0, kIndexRole).toInt() : -1);
}

void CChannelSelectDlg::ChosenChanged(QTreeWidgetItem* current) {
    selection_.SelectChosen(current ? current->data(0, kIndexRole).toInt() : -1);
}

void CChannelSelectDlg::AddSelected() {
    // Comparing the size before and after shows whether the model took the item; when it did not
    // (for example at its maximum, after a message through ui_) both trees are left as they are.
    const size_t before = selection_.Chosen().size();
    selection_.AddSelected(ui_);
    if (selection_.Chosen().size() == before) return;
    FillChosen();
    // The model let go of the left selection; the tree follows.
    offered_->setCurrentItem(nullptr);
    offered_->clearSelection();
}

void CChannelSelectDlg::RemoveSelected() {
    // The right tree is rebuilt every time, even when nothing was removed.
    selection_.RemoveSelected();
    FillChosen();
}

}  // namespace vantaro
