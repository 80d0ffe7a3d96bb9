#include "ui/node_range_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantaro {

namespace {

QSpinBox* AddressBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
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
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("确定");
    buttons->button(QDialogButtonBox::Cancel)->setText("取消");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

NodeRange NodeRangeDialog::Range() const {
    return {start_->value(), end_->value()};
}

}  // namespace vantaro
