/*
 * Shows the serial communication settings as a form of drop-down lists and check boxes, filled
 * from a CommSettings value and read back through Chosen and ChosenDevice. Each list's index is
 * the setting's value, so the order of the texts must match the numbering the settings use. The
 * device field is an editable list of the found devices that follows the port list: picking a port
 * shows that port's mapped path, and text the user types there takes its place.
 */
#include "ui/comm_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "comm/port_map.h"
#include "ui/dialog_buttons.h"

namespace vantaro {

namespace {

QComboBox* NewList(QWidget* parent, const QStringList& texts, int index) {
    auto* list = new QComboBox(parent);
    list->addItems(texts);
    // An index outside the list, negative included, falls back to the first entry, so an
    // out-of-range stored setting still opens the dialog.
    list->setCurrentIndex(index >= 0 && index < texts.size() ? index : 0);
    return list;
}

QStringList BaudTexts() {
    QStringList texts;
    // Six rates in the order BaudRate numbers them, so a list index is a baud index.
    for (int index = 0; index < 6; ++index)
        texts << QString::number(BaudRate(index));
    return texts;
}

QStringList PortTexts() {
    QStringList texts;
    for (int index = 0; index < kPortCount; ++index)
        texts << PortName(index);
    return texts;
}

QStringList PortPaths(const PortMap& ports) {
    QStringList paths;
    for (int index = 0; index < kPortCount; ++index)
        paths << QString::fromStdString(ports.PathFor(index));
    return paths;
}

QStringList DeviceTexts(const std::vector<std::string>& devices) {
    QStringList texts;
    for (const std::string& device : devices)
        texts << QString::fromStdString(device);
    return texts;
}

}  // namespace

CommSettingsDialog::CommSettingsDialog(const CommSettings& settings, const PortMap& ports,
                                       const std::vector<std::string>& devices, QWidget* parent)
    : QDialog(parent),
      portPaths_(PortPaths(ports)),
      devices_(DeviceTexts(devices)),
      baud_(NewList(this, BaudTexts(), settings.BaudIndex)),
      port_(NewList(this, PortTexts(), settings.PortIndex)),
      device_(new QComboBox(this)),
      parity_(NewList(this, {"N--无校验", "O--奇校验", "E--偶校验"}, settings.ParityIndex)),
      byteMode_(NewList(this, {"RTU模式", "ASCII7位", "ASCII8位"}, settings.ByteMode)),
      workMode_(NewList(this, {"主节点", "监听"}, settings.WorkMode)),
      eeprom_(NewList(this, {"存", "不存"}, settings.EepromMode)),
      echo_(new QCheckBox("去除回显", this)),
      fast_(new QCheckBox("快速应答检测", this)) {
    setWindowTitle("通讯设置");
    auto* form = new QFormLayout;
    form->addRow("波特率", baud_);
    form->addRow("端口号", port_);
    device_->setEditable(true);
    device_->setInsertPolicy(QComboBox::NoInsert);
    device_->setMinimumContentsLength(24);
    // Called directly before the signal is connected, so the field starts with the stored port's
    // path.
    ShowDeviceOf(port_->currentIndex());
    connect(port_, &QComboBox::currentIndexChanged, this, &CommSettingsDialog::ShowDeviceOf);
    form->addRow("设备", device_);
    form->addRow("奇偶校验", parity_);
    form->addRow("字节模式", byteMode_);
    form->addRow("工作模式", workMode_);
    form->addRow("存EEPROM", eeprom_);
    echo_->setChecked(settings.EchoMode == kEchoRemoved);
    form->addRow(echo_);
    fast_->setChecked(settings.FastReply == kFastReplyOn);
    fast_->setToolTip("应答一收全就结束, 不再等待线路静默");
    form->addRow(fast_);
    QDialogButtonBox* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CommSettingsDialog::ShowDeviceOf(int port) {
    const QString& path = portPaths_[port];
    device_->clear();
    device_->addItems(devices_);
    // A mapped path that is not among the found devices is put at the top, so findText below finds
    // it and the field opens showing that path.
    if (!devices_.contains(path)) device_->insertItem(0, path);
    device_->setCurrentIndex(device_->findText(path));
}

CommSettings CommSettingsDialog::Chosen() const {
    CommSettings chosen;
    chosen.BaudIndex = baud_->currentIndex();
    chosen.PortIndex = port_->currentIndex();
    chosen.ParityIndex = parity_->currentIndex();
    chosen.ByteMode = byteMode_->currentIndex();
    chosen.WorkMode = workMode_->currentIndex();
    chosen.EepromMode = eeprom_->currentIndex();
    // An unchecked box stores 0 in place of the named value.
    chosen.EchoMode = echo_->isChecked() ? kEchoRemoved : 0;
    chosen.FastReply = fast_->isChecked() ? kFastReplyOn : 0;
    return chosen;
}

std::string CommSettingsDialog::ChosenDevice() const {
    const QString typed = device_->currentText().trimmed();
    // A blank field means the selected port's mapped path, so clearing the text brings back that
    // path.
    return (typed.isEmpty() ? portPaths_[port_->currentIndex()] : typed).toStdString();
}

}  // namespace vantaro
