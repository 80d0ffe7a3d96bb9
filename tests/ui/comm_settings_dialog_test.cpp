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

TEST(CommSettingsDialogTest, ShowsTheSettingsAndThePortDevices) {
    CommSettings settings;
    settings.BaudIndex = 3;
    settings.PortIndex = 1;
    settings.EepromMode = 1;
    settings.EchoMode = 1;
    PortMap ports;
    ports.Set(0, "/dev/pts/7");
    CommSettingsDialog dialog(settings, ports);

    EXPECT_EQ(dialog.windowTitle(), "通讯设置");
    EXPECT_EQ(dialog.Chosen(), settings);

    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels,
              QStringList({"波特率", "端口号", "奇偶校验", "字节模式", "工作模式", "存EEPROM"}));

    const QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
    ASSERT_EQ(lists.size(), 6);
    auto texts = [](const QComboBox* list) {
        QStringList all;
        for (int i = 0; i < list->count(); ++i)
            all << list->itemText(i);
        return all;
    };
    EXPECT_EQ(texts(lists[0]), QStringList({"38400", "19200", "9600", "4800", "2400", "1200"}));
    EXPECT_EQ(texts(lists[1]), QStringList({"COM1 (/dev/pts/7)", "COM2 (/dev/ttyS1)",
                                            "COM3 (/dev/ttyS2)", "COM4 (/dev/ttyS3)"}));
    EXPECT_EQ(texts(lists[2]), QStringList({"N--无校验", "O--奇校验", "E--偶校验"}));
    EXPECT_EQ(texts(lists[3]), QStringList({"RTU模式", "ASCII7位", "ASCII8位"}));
    EXPECT_EQ(texts(lists[4]), QStringList({"主节点", "监听"}));
    EXPECT_EQ(texts(lists[5]), QStringList({"存", "不存"}));

    lists[3]->setCurrentIndex(2);
    EXPECT_EQ(dialog.Chosen().ByteMode, 2);

    QCheckBox* echo = dialog.findChild<QCheckBox*>();
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->text(), "去除回显");
    echo->setChecked(false);
    EXPECT_EQ(dialog.Chosen().EchoMode, 0);
}

}  // namespace

}  // namespace vantaro
