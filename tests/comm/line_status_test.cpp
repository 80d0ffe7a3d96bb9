#include "comm/line_status.h"

#include <gtest/gtest.h>

namespace vantaro {

namespace {

TEST(LineStatus, NamesTheStateThePortTheDeviceAndTheFraming) {
    struct Case {
        bool open;
        CommSettings settings;
        const char* device;
        const char* text;
    };
    const Case cases[] = {
        {false, {}, "/dev/pts/3", "离线"},
        {false, {.WorkMode = kWorkModeListen}, "/dev/pts/3", "离线"},
        {true, {}, "/dev/pts/3", "在线 COM1 /dev/pts/3 19200 E RTU"},
        {true,
         {.BaudIndex = 0, .PortIndex = 2, .ParityIndex = 0, .ByteMode = 1, .WorkMode = 1},
         "/dev/ttyUSB0",
         "监听 COM3 /dev/ttyUSB0 38400 N ASCII7"},
        {true,
         {.BaudIndex = 5, .PortIndex = 3, .ParityIndex = 1, .ByteMode = 2},
         "/dev/serial/by-id/usb-A",
         "在线 COM4 /dev/serial/by-id/usb-A 1200 O ASCII8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineStatusText(c.open, c.settings, c.device), c.text);
}

}  // namespace

}  // namespace vantaro
