#include "ui/params/password_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "params/password_entry.h"

namespace vantaro {

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent), field_(new QLineEdit(this)) {
    setWindowTitle(kPasswordDialogTitle);
    field_->setEchoMode(QLineEdit::Password);
    field_->setMaxLength(kPasswordMaxLength);
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string cut = CutPasswordText(text.toStdString());
        if (cut != text.toStdString()) field_->setText(QString::fromStdString(cut));
    });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("确定", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPasswordDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPasswordDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field_);
    layout->addWidget(buttons);
}

void CPasswordDlg::accept() {
    const PasswordVerdict verdict = CheckPasswordText(field_->text().toStdString());
    if (!verdict.password) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QString::fromStdString(verdict.refusal), QMessageBox::NoButton, this);
        box.addButton("确定", QMessageBox::AcceptRole);
        box.exec();
        field_->clear();
        field_->setFocus();
        return;
    }
    password_ = *verdict.password;
    QDialog::accept();
}

}  // namespace vantaro
