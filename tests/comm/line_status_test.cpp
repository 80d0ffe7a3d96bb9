/*
 * Checks the one-line status text built from a line state, the communication settings and a device
 * path. A closed line gives only its state word, whatever the settings. An open line adds the COM
 * number (PortIndex plus one), the device, baud, parity letter and framing. A reopening line puts
 * a reconnect phrase in place of the framing.
 */
#include "comm/line_status.h"

#include <gtest/gtest.h>

namespace vantaro {

namespace {

TEST(LineStatus, NamesTheStateThePortTheDeviceAndTheFraming) {
    struct Case {
        LineState state;
        CommSettings settings;
        const char* device;
        const char* text;
    };
    // Default settings give 19200, E and RTU. BaudIndex 0 gives 38400 and 5 gives 1200.
    // ParityIndex 0 gives N and 1 gives O. ByteMode 1 and 2 give ASCII7 and ASCII8.
    const Case cases[] = {
        {LineState::Closed, {}, "/dev/pts/3", "离线"},
        {LineState::Closed, {.WorkMode = kWorkModeListen}, "/dev/pts/3", "离线"},
        {LineState::Open, {}, "/dev/pts/3", "在线 COM1 /dev/pts/3 19200 E RTU"},
        {LineState::Reopening,
         {.PortIndex = 1},
         "/tmp/vantaro-com2",
         "断线 COM2 /tmp/vantaro-com2, 正在重新连接"},
        {LineState::Open,
         {.BaudIndex = 0, .PortIndex = 2, .ParityIndex = 0, .ByteMode = 1, .WorkMode = 1},
         "/dev/ttyUSB0",
         "监听 COM3 /dev/ttyUSB0 38400 N ASCII7"},
        {LineState::Open,
         {.BaudIndex = 5, .PortIndex = 3, .ParityIndex = 1, .ByteMode = 2},
         "/dev/serial/by-id/usb-A",
         "在线 COM4 /dev/serial/by-id/usb-A 1200 O ASCII8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineStatusText(c.state, c.settings, c.device), c.text);
}

}  // namespace

}  // namespace vantaro
