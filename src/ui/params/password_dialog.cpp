/*
 * A modal dialog for a numeric password typed into a masked field. Each edit is passed through
 * CutPasswordText, and OK runs CheckPasswordText, which either stores the number and closes the
 * dialog or warns, clears the field and keeps the dialog open. Password() is meaningful only after
 * exec returns Accepted.
 */
#include "ui/params/password_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "params/password_entry.h"
#include "ui/dialog_buttons.h"

namespace vantaro {

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent), field_(new QLineEdit(this)) {
    setWindowTitle(kPasswordDialogTitle);
    field_->setEchoMode(QLineEdit::Password);
    field_->setMaxLength(kPasswordMaxLength);
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string cut = CutPasswordText(text.toStdString());
        // The text is replaced only when cutting changed it; setText does not emit textEdited, so
        // this does not run again.
        if (cut != text.toStdString()) field_->setText(QString::fromStdString(cut));
    });
    QDialogButtonBox* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field_);
    layout->addWidget(buttons);
}

void CPasswordDlg::accept() {
    const PasswordVerdict verdict = CheckPasswordText(field_->text().toStdString());
    // An empty verdict carries the reason shown in the warning.
    if (!verdict.password) {
        ShowWarning(this, windowTitle(), QString::fromStdString(verdict.refusal));
        field_->clear();
        field_->setFocus();
        return;
    }
    // Stored before closing, so the caller reads it after exec returns.
    password_ = *verdict.password;
    QDialog::accept();
}

}  // namespace vantaro
