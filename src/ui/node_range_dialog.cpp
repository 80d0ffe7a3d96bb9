/*
 * Dialog "增加节点" with two spin boxes for the first and the last node address; Range returns the two
 * values as they stand.
 */
#include "ui/node_range_dialog.h"
#include "ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantaro {

namespace {

QSpinBox* AddressBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // The boxes cannot hold values outside 1 to 247; both start at 1.
    box->setRange(1, 247);
    box->setValue(1);
    return box;
}

}  // namespace

NodeRangeDialog::NodeRangeDialog(QWidget* parent)
    : QDialog(parent), start_(AddressBox(this)), end_(AddressBox(this)) {
    setWindowTitle("增加节点");
    auto* form = new QFormLayout;
    form->addRow("节点起始地址", start_);
    form->addRow("节点结束地址", end_);
    QDialogButtonBox* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

NodeRange NodeRangeDialog::Range() const {
    return {start_->value(), end_->value()};
}

}  // namespace vantaro
