#pragma once

#include <QDialog>

namespace vantaro {

// "关于Vantaro": the icon, the version line and "确定".
class AboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace vantaro
