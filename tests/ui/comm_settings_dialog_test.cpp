/*
 * Builds CommSettingsDialog from CommSettings, a PortMap and a list of devices that are present.
 * It then finds the dialog's widgets by type to check their labels, list entries and checkboxes,
 * and checks that Chosen and ChosenDevice follow edits. The second test traces how the editable
 * device list is rebuilt each time the port changes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include "comm/port_map.h"
#include "test_app.h"
#include "ui/comm_settings_dialog.h"

namespace vantaro {

namespace {

QStringList ListTexts(const QComboBox* list) {
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemText(i);
    return all;
}

TEST(CommSettingsDialogTest, ShowsTheSettings) {
    CommSettings settings;
    settings.BaudIndex = 3;
    settings.PortIndex = 1;
    settings.EepromMode = 1;
    settings.EchoMode = 1;
    settings.FastReply = 1;
    // Uses an empty PortMap and no devices present.
    CommSettingsDialog dialog(settings, PortMap{}, {});

    EXPECT_EQ(dialog.windowTitle(), "通讯设置");
    // Before any edit, the dialog gives back exactly the settings it was given.
    EXPECT_EQ(dialog.Chosen(), settings);

    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList({"波特率", "端口号", "设备", "奇偶校验", "字节模式", "工作模式",
                                   "存EEPROM"}));

    // The indexes below rely on the order findChildren returns, matching the labels: 0 baud rate,
    // 1 port, 2 device, 3 parity, 4 byte mode, 5 work mode, 6 EEPROM.
    const QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
    ASSERT_EQ(lists.size(), 7);
    EXPECT_EQ(ListTexts(lists[0]), QStringList({"38400", "19200", "9600", "4800", "2400", "1200"}));
    EXPECT_EQ(ListTexts(lists[1]), QStringList({"COM1", "COM2", "COM3", "COM4"}));
    EXPECT_EQ(ListTexts(lists[3]), QStringList({"N--无校验", "O--奇校验", "E--偶校验"}));
    EXPECT_EQ(ListTexts(lists[4]), QStringList({"RTU模式", "ASCII7位", "ASCII8位"}));
    EXPECT_EQ(ListTexts(lists[5]), QStringList({"主节点", "监听"}));
    EXPECT_EQ(ListTexts(lists[6]), QStringList({"存", "不存"}));

    // Index 2 of the byte-mode list becomes ByteMode 2 directly.
    lists[4]->setCurrentIndex(2);
    EXPECT_EQ(dialog.Chosen().ByteMode, 2);

    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), "去除回显");
    EXPECT_EQ(boxes[1]->text(), "快速应答检测");
    // The settings had EchoMode and FastReply at 1, so unchecking both boxes must turn each of
    // them into 0.
    boxes[0]->setChecked(false);
    boxes[1]->setChecked(false);
    EXPECT_EQ(dialog.Chosen().EchoMode, 0);
    EXPECT_EQ(dialog.Chosen().FastReply, 0);
}

TEST(CommSettingsDialogTest, TheDeviceFieldFollowsThePort) {
    PortMap ports;
    ports.Set(0, "/dev/pts/7");
    ports.Set(2, "/dev/ttyUSB0");
    // Port index 1 has no mapped device, so the field shows /dev/ttyS1. That device is not among
    // those present, so it is put ahead of them.
    CommSettingsDialog dialog({.PortIndex = 1}, ports, {"/dev/ttyACM0", "/dev/ttyUSB0"});
    const QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
    ASSERT_EQ(lists.size(), 7);
    QComboBox* port = lists[1];
    QComboBox* device = lists[2];
    ASSERT_TRUE(device->isEditable());

    // The port's device heads the devices present when it is not one of them.
    EXPECT_EQ(ListTexts(device), QStringList({"/dev/ttyS1", "/dev/ttyACM0", "/dev/ttyUSB0"}));
    EXPECT_EQ(device->currentText(), "/dev/ttyS1");
    EXPECT_EQ(dialog.ChosenDevice(), "/dev/ttyS1");

    // Port 2 maps to /dev/ttyUSB0, which is already present, so the list holds only the present
    // devices and that one is selected.
    port->setCurrentIndex(2);
    EXPECT_EQ(ListTexts(device), QStringList({"/dev/ttyACM0", "/dev/ttyUSB0"}));
    EXPECT_EQ(dialog.ChosenDevice(), "/dev/ttyUSB0");

    // Picking another device changes only the device; PortIndex stays 2.
    device->setCurrentIndex(0);
    EXPECT_EQ(dialog.Chosen().PortIndex, 2);
    EXPECT_EQ(dialog.ChosenDevice(), "/dev/ttyACM0");

    // Another port forgets what was picked for the one before.
    port->setCurrentIndex(0);
    // Port 0 shows its mapped /dev/pts/7, not the /dev/ttyACM0 picked for port 2.
    EXPECT_EQ(dialog.ChosenDevice(), "/dev/pts/7");

    // Typed text is trimmed, and empty text falls back to the port's mapped device.
    device->setEditText("  /dev/serial/by-id/usb-A ");
    EXPECT_EQ(dialog.ChosenDevice(), "/dev/serial/by-id/usb-A");
    device->setEditText("");
    EXPECT_EQ(dialog.ChosenDevice(), "/dev/pts/7");
}

}  // namespace

}  // namespace vantaro
