/*
 * Builds the standard button rows for the program's dialogs, and a modal warning box, with the
 * captions "确定" and "取消". OkCancelButtons and OkButton both go through one helper. That helper
 * connects the box's accepted and rejected signals to the dialog, so the caller only has to place
 * the box in a layout.
 */
#include "ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

namespace vantaro {

namespace {

// The box is a child of the dialog, which deletes it. Enter presses OK because it is the default
// button.
QDialogButtonBox* Buttons(QDialog& dialog, Qt::Orientation orientation, bool withCancel) {
    auto* buttons = new QDialogButtonBox(orientation, &dialog);
    buttons->addButton("确定", QDialogButtonBox::AcceptRole)->setDefault(true);
    if (withCancel) buttons->addButton("取消", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

QDialogButtonBox* OkCancelButtons(QDialog& dialog, Qt::Orientation orientation) {
    return Buttons(dialog, orientation, true);
}

QDialogButtonBox* OkButton(QDialog& dialog) {
    return Buttons(dialog, Qt::Horizontal, false);
}

bool ShowWarning(QWidget* parent, const QString& caption, const QString& text, bool withCancel) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
    QPushButton* ok = box.addButton("确定", QMessageBox::AcceptRole);
    if (withCancel) box.addButton("取消", QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.exec();
    // The result compares the button that closed the box with OK, so pressing Cancel gives false.
    return box.clickedButton() == ok;
}

}  // namespace vantaro
