#pragma once

#include <QDialog>
#include <QStringList>
#include <string>
#include <vector>

#include "comm/comm_settings.h"

class QCheckBox;
class QComboBox;

namespace vantaro {

class PortMap;

// "通讯设置": the six communication settings as drop-down lists, "设备" for the device the
// chosen port opens (one of the devices present, or any path typed in), and "去除回显" for an
// adapter that echoes what it sends.
class CommSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    CommSettingsDialog(const CommSettings& settings, const PortMap& ports,
                       const std::vector<std::string>& devices, QWidget* parent = nullptr);

    // The indexes as the lists and the box show them.
    CommSettings Chosen() const;
    // The device for the chosen port; its present one when the field is left empty.
    std::string ChosenDevice() const;

  private:
    void ShowDeviceOf(int port);

    QStringList portPaths_;
    QStringList devices_;
    QComboBox* baud_;
    QComboBox* port_;
    QComboBox* device_;
    QComboBox* parity_;
    QComboBox* byteMode_;
    QComboBox* workMode_;
    QComboBox* eeprom_;
    QCheckBox* echo_;
    QCheckBox* fast_;
};

}  // namespace vantaro
