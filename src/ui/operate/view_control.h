#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vantaro {

class RunControl;
enum class RunButton;

// "操作控制": the run buttons, the target list with its lock box, and the communication
// setpoint. Every click goes to RunControl, whose state the panel shows.
class CViewControl : public QWidget {
    Q_OBJECT

  public:
    explicit CViewControl(RunControl& control, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    QPushButton* ForwardJogButton() const { return forwardJog_; }
    QPushButton* ReverseJogButton() const { return reverseJog_; }
    QComboBox* NodeList() const { return nodeList_; }
    QCheckBox* LockBox() const { return lockBox_; }
    QLineEdit* SetpointEdit() const { return setpoint_; }

  private:
    QPushButton* NewRunButton(QWidget* parent, RunButton button);
    void OnChanges(unsigned changes);
    void ShowNodeList();
    void ShowJogLabels();
    void ShowSetpoint();

    RunControl& control_;
    QPushButton* forwardJog_ = nullptr;
    QPushButton* reverseJog_ = nullptr;
    QComboBox* nodeList_ = nullptr;
    QCheckBox* lockBox_ = nullptr;
    QLineEdit* setpoint_ = nullptr;
};

}  // namespace vantaro
