#pragma once

#include <QDialog>
#include <cstdint>

class QLineEdit;

namespace vantaro {

// "密码设定": five hidden characters at most; OK accepts 0 to 65535 and refuses the rest
// with a message, emptying the field.
class CPasswordDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CPasswordDlg(QWidget* parent = nullptr);

    uint16_t Password() const { return password_; }
    QLineEdit* Field() const { return field_; }

    void accept() override;

  private:
    QLineEdit* field_;
    uint16_t password_ = 0;
};

}  // namespace vantaro
