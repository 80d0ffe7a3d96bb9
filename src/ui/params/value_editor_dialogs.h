#pragma once

#include <QDialog>

#include "base/param_edit_record.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace vantaro {

// The layout the four value editors share: code, value, description and the parameter's
// description lines, with OK and Cancel. Each editor reads its own value field on OK.
class ValueEditorDialog : public QDialog {
    Q_OBJECT

  public:
    QLineEdit* ValueField() const { return value_; }
    QListWidget* Lines() const { return lines_; }
    QLabel* ValueLabel() const { return valueLabel_; }

  protected:
    ValueEditorDialog(const char* title, ParamEditRecord& record, QWidget* parent);
    // Refuses with a message and keeps the editor open.
    void Refuse(const QString& text);

    ParamEditRecord& record_;
    QLabel* valueLabel_;
    QLineEdit* value_;
    QListWidget* lines_;
};

// "设置枚举": the value follows the chosen line; a double-click on a line is OK.
class CEditEnumDlg : public ValueEditorDialog {
    Q_OBJECT

  public:
    CEditEnumDlg(ParamEditRecord& record, QWidget* parent = nullptr);
    void accept() override;
};

// "设置十进制整数".
class CEditDecDlg : public ValueEditorDialog {
    Q_OBJECT

  public:
    CEditDecDlg(ParamEditRecord& record, QWidget* parent = nullptr);
    void accept() override;
};

// "设置HEX整数": four hexadecimal characters at most.
class CEditHexDlg : public ValueEditorDialog {
    Q_OBJECT

  public:
    CEditHexDlg(ParamEditRecord& record, QWidget* parent = nullptr);
    void accept() override;
};

// "设置浮点数".
class CEditFloatDlg : public ValueEditorDialog {
    Q_OBJECT

  public:
    CEditFloatDlg(ParamEditRecord& record, QWidget* parent = nullptr);
    void accept() override;
};

}  // namespace vantaro
