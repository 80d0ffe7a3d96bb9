/*
 * Builds four value editors on one base dialog that lays out the read-only code and description,
 * the value field and the parameter's lines, all taken from a ParamEditRecord. Each subclass fills
 * the value field from the record in its own format, and in accept parses the field and writes the
 * result into the record, which is held by reference. The caller therefore sees a new value only
 * when exec returns Accepted; when parsing fails, Refuse warns and the dialog stays open with the
 * record unchanged.
 */
#include "ui/params/value_editor_dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "params/enum_lines.h"
#include "params/value_format.h"
#include "ui/dialog_buttons.h"

namespace vantaro {

ValueEditorDialog::ValueEditorDialog(const char* title, ParamEditRecord& record, QWidget* parent)
    : QDialog(parent),
      record_(record),
      valueLabel_(new QLabel(QString::fromStdString(record.valueLabel), this)),
      value_(new QLineEdit(this)),
      lines_(new QListWidget(this)) {
    setWindowTitle(title);
    auto* code = new QLineEdit(QString::fromStdString(record.code), this);
    code->setReadOnly(true);
    auto* desc = new QLineEdit(QString::fromStdString(record.desc), this);
    desc->setReadOnly(true);
    // A record without lines leaves the list empty.
    if (record.lines != nullptr) {
        for (const std::string& line : *record.lines)
            lines_->addItem(QString::fromStdString(line));
    }
    QDialogButtonBox* buttons = OkCancelButtons(*this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(record.codeLabel), this), 0, 0);
    layout->addWidget(code, 0, 1);
    layout->addWidget(valueLabel_, 1, 0);
    layout->addWidget(value_, 1, 1);
    layout->addWidget(new QLabel(QString::fromStdString(record.descLabel), this), 2, 0);
    layout->addWidget(desc, 2, 1);
    // The lines list and the buttons each span both columns.
    layout->addWidget(lines_, 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);
    resize(380, 300);
}

void ValueEditorDialog::Refuse(const QString& text) {
    ShowWarning(this, windowTitle(), text);
    value_->setFocus();
}

CEditEnumDlg::CEditEnumDlg(ParamEditRecord& record, QWidget* parent)
    : ValueEditorDialog(kEnumEditorTitle, record, parent) {
    // Read-only: in this editor the value changes only by choosing a line.
    value_->setReadOnly(true);
    value_->setText(QString::number(record.value));
    // The list scrolls to the current line when it shows.
    if (record.lines != nullptr) lines_->setCurrentRow(EnumLineOf(*record.lines, record.value));
    connect(lines_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 (no current line) and rows beyond the record's lines are ignored.
        if (row < 0 || record_.lines == nullptr || row >= static_cast<int>(record_.lines->size()))
            return;
        const auto value = EnumLineValue((*record_.lines)[static_cast<size_t>(row)]);
        // A line that yields no value leaves the field as it is.
        if (value) value_->setText(QString::number(*value));
    });
    // The double-click has already made its line current, so accept reads that line's value.
    connect(lines_, &QListWidget::itemDoubleClicked, this, &CEditEnumDlg::accept);
}

void CEditEnumDlg::accept() {
    // The field is read-only, so it holds text written by QString::number.
    record_.value = value_->text().toInt();
    QDialog::accept();
}

CEditDecDlg::CEditDecDlg(ParamEditRecord& record, QWidget* parent)
    : ValueEditorDialog(kDecimalEditorTitle, record, parent) {
    value_->setText(QString::number(record.value));
}

void CEditDecDlg::accept() {
    bool ok = false;
    // Trimmed first, so surrounding spaces are accepted; text such as "12a" is refused.
    const int value = value_->text().trimmed().toInt(&ok);
    if (!ok) {
        Refuse("请输入一个整数。");
        return;
    }
    record_.value = value;
    QDialog::accept();
}

CEditHexDlg::CEditHexDlg(ParamEditRecord& record, QWidget* parent)
    : ValueEditorDialog(kHexEditorTitle, record, parent) {
    // " 0X" goes into the label, so the field holds only the hex digits.
    valueLabel_->setText(QString::fromStdString(record.valueLabel + " 0X"));
    value_->setMaxLength(4);
    // Masked to 16 bits and zero-padded to four upper-case digits: 0x1a3 shows as "01A3", and -1
    // as "FFFF".
    value_->setText(QString("%1").arg(record.value & 0xFFFF, 4, 16, QChar('0')).toUpper());
}

void CEditHexDlg::accept() {
    const auto value = ParseHexInput(value_->text().toStdString());
    if (!value) {
        Refuse(kIllegalHexInputText);
        // Cleared after the warning, so the next attempt starts empty.
        value_->clear();
        return;
    }
    record_.value = static_cast<int32_t>(*value);
    QDialog::accept();
}

CEditFloatDlg::CEditFloatDlg(ParamEditRecord& record, QWidget* parent)
    : ValueEditorDialog(kFractionEditorTitle, record, parent) {
    // Seven significant digits, so 0.1f shows as "0.1" rather than its full binary expansion.
    value_->setText(QString::number(static_cast<double>(record.fraction), 'g', 7));
}

void CEditFloatDlg::accept() {
    bool ok = false;
    // QString::toFloat reads the C locale, so "1.5" is accepted and "1,5" is refused.
    const float value = value_->text().trimmed().toFloat(&ok);
    if (!ok) {
        Refuse("请输入一个数字。");
        return;
    }
    record_.fraction = value;
    QDialog::accept();
}

}  // namespace vantaro
