#pragma once

#include <QDialog>

#include "comm/comm_settings.h"

class QCheckBox;
class QComboBox;

namespace vantaro {

class PortMap;

// "通讯设置": the six communication settings as drop-down lists, and "去除回显" for an
// adapter that echoes what it sends. The port list names each port with the device it opens.
class CommSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    CommSettingsDialog(const CommSettings& settings, const PortMap& ports,
                       QWidget* parent = nullptr);

    // The indexes as the lists and the box show them.
    CommSettings Chosen() const;

  private:
    QComboBox* baud_;
    QComboBox* port_;
    QComboBox* parity_;
    QComboBox* byteMode_;
    QComboBox* workMode_;
    QComboBox* eeprom_;
    QCheckBox* echo_;
};

}  // namespace vantaro
