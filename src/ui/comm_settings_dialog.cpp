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
    list->setCurrentIndex(index >= 0 && index < texts.size() ? index : 0);
    return list;
}

QStringList BaudTexts() {
    QStringList texts;
    for (int index = 0; index < 6; ++index)
        texts << QString::number(BaudRate(index));
    return texts;
}

QStringList PortTexts(const PortMap& ports) {
    QStringList texts;
    for (int index = 0; index < kPortCount; ++index) {
        texts << QString("%1 (%2)").arg(PortName(index),
                                        QString::fromStdString(ports.PathFor(index)));
    }
    return texts;
}

}  // namespace

CommSettingsDialog::CommSettingsDialog(const CommSettings& settings, const PortMap& ports,
                                       QWidget* parent)
    : QDialog(parent),
      baud_(NewList(this, BaudTexts(), settings.BaudIndex)),
      port_(NewList(this, PortTexts(ports), settings.PortIndex)),
      parity_(NewList(this, {"N--无校验", "O--奇校验", "E--偶校验"}, settings.ParityIndex)),
      byteMode_(NewList(this, {"RTU模式", "ASCII7位", "ASCII8位"}, settings.ByteMode)),
      workMode_(NewList(this, {"主节点", "监听"}, settings.WorkMode)),
      eeprom_(NewList(this, {"存", "不存"}, settings.EepromMode)),
      echo_(new QCheckBox("去除回显", this)) {
    setWindowTitle("通讯设置");
    auto* form = new QFormLayout;
    form->addRow("波特率", baud_);
    form->addRow("端口号", port_);
    form->addRow("奇偶校验", parity_);
    form->addRow("字节模式", byteMode_);
    form->addRow("工作模式", workMode_);
    form->addRow("存EEPROM", eeprom_);
    echo_->setChecked(settings.EchoMode == kEchoRemoved);
    form->addRow(echo_);
    QDialogButtonBox* buttons = OkCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CommSettings CommSettingsDialog::Chosen() const {
    CommSettings chosen;
    chosen.BaudIndex = baud_->currentIndex();
    chosen.PortIndex = port_->currentIndex();
    chosen.ParityIndex = parity_->currentIndex();
    chosen.ByteMode = byteMode_->currentIndex();
    chosen.WorkMode = workMode_->currentIndex();
    chosen.EepromMode = eeprom_->currentIndex();
    chosen.EchoMode = echo_->isChecked() ? kEchoRemoved : 0;
    return chosen;
}

}  // namespace vantaro
