#pragma once

#include <QDialog>

#include "comm/comm_settings.h"

class QComboBox;

namespace vantaro {

class PortMap;

// "通讯设置": the six communication settings as drop-down lists. The port list names each
// port with the device it opens.
class CommSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    CommSettingsDialog(const CommSettings& settings, const PortMap& ports,
                       QWidget* parent = nullptr);

    // The six indexes as the lists show them.
    CommSettings Chosen() const;

  private:
    QComboBox* baud_;
    QComboBox* port_;
    QComboBox* parity_;
    QComboBox* byteMode_;
    QComboBox* workMode_;
    QComboBox* eeprom_;
};

}  // namespace vantaro
