/*
 * Checks how CommSettings indexes become serial parameters and write timeouts, and how port
 * numbers map to device paths. It also checks how the engine opens, configures, reopens or closes
 * a fake serial port when connecting or when stored settings change. Failures reach the UI as
 * messages naming the port, its device and the error code.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "comm/comm_settings.h"
#include "engine_fixture.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

TEST(CommSettings, StartValues) {
    const CommSettings start;
    EXPECT_EQ(start, (CommSettings{.BaudIndex = 1,
                                   .PortIndex = 0,
                                   .ParityIndex = 2,
                                   .ByteMode = 0,
                                   .WorkMode = 0,
                                   .EepromMode = 0}));
}

TEST(CommSettings, ControlTextFollowsTheTables) {
    struct Case {
        CommSettings settings;
        const char* text;
    };
    // Baud indexes 0, 1, 2 and 5 give 38400, 19200, 9600 and 1200; parity indexes 0, 1 and 2 give
    // N, O and E, and only N has two stop bits; ByteMode 1 gives seven data bits.
    const Case cases[] = {
        {{.BaudIndex = 1, .ParityIndex = 0}, "baud=19200 parity=N data=8 stop=2"},
        {{.BaudIndex = 1, .ParityIndex = 2}, "baud=19200 parity=E data=8 stop=1"},
        {{.BaudIndex = 2, .ParityIndex = 2, .ByteMode = 1}, "baud=9600 parity=E data=7 stop=1"},
        {{.BaudIndex = 0, .ParityIndex = 1, .ByteMode = 2}, "baud=38400 parity=O data=8 stop=1"},
        {{.BaudIndex = 5, .ParityIndex = 0, .ByteMode = 1}, "baud=1200 parity=N data=7 stop=2"},
        // Out-of-range indexes as the configuration repairs them.
        {RepairedForConfigure({.BaudIndex = 9, .ParityIndex = 7, .ByteMode = 3}),
         "baud=19200 parity=O data=8 stop=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlText(c.settings), c.text);
        SerialConfig config;
        // Parsing the text and rebuilding it from the parsed fields must give the same text.
        ASSERT_TRUE(ParseControlText(c.text, config));
        EXPECT_EQ(ControlText(c.settings),
                  "baud=" + std::to_string(config.baud) + " parity=" + config.parity + " data=" +
                      std::to_string(config.dataBits) + " stop=" + std::to_string(config.stopBits));
    }
    SerialConfig config;
    // An unknown parity letter or a missing stop field is rejected.
    EXPECT_FALSE(ParseControlText("baud=19200 parity=X data=8 stop=1", config));
    EXPECT_FALSE(ParseControlText("baud=19200 parity=E data=8", config));
}

TEST(CommSettings, RtuWriteTimeoutsScaleWithTheBaudRate) {
    const int expected[] = {1, 1, 2, 3, 6, 11};
    for (int index = 0; index < 6; ++index) {
        // Each baud index gives an equal multiplier and constant, from 1 ms at the fastest rates
        // to 11 ms at 1200.
        const WriteTimeouts t = WriteTimeoutsFor({.BaudIndex = index});
        EXPECT_EQ(t.multiplierMs, expected[index]);
        EXPECT_EQ(t.constantMs, expected[index]);
    }
    EXPECT_EQ(WriteTimeoutsFor({.ByteMode = 1}).constantMs, 1000);
}

TEST(PortMap, DefaultsAndOverrides) {
    PortMap ports;
    EXPECT_EQ(ports.PathFor(0), "/dev/ttyS0");
    EXPECT_EQ(ports.PathFor(3), "/dev/ttyS3");
    // COM numbers are one-based: COM2 replaces the default path of index 1.
    EXPECT_TRUE(ports.Override("COM2=/dev/ttyUSB0"));
    EXPECT_EQ(ports.PathFor(1), "/dev/ttyUSB0");
    // COM5, an empty path and text without a COM name are refused.
    EXPECT_FALSE(ports.Override("COM5=/dev/ttyUSB1"));
    EXPECT_FALSE(ports.Override("COM1="));
    EXPECT_FALSE(ports.Override("/dev/ttyUSB1"));
}

using CommChannel = EngineOnFakeLine;

TEST_F(CommChannel, OpenFailureNamesThePortAndTheErrorCode) {
    // Port index 2 is COM3, mapped by default to /dev/ttyS2.
    settings.Store({.PortIndex = 2});
    auto fake = std::make_unique<FakeSerialPort>(clock);
    fake->FailOpen(ENOENT);
    CCommEngine failing(settings, ports, ui, std::move(fake), clock);
    // Connect reports the failed open as -1, and the message shows the errno, ENOENT = 2, in hex.
    EXPECT_EQ(failing.Connect(1), -1);
    EXPECT_FALSE(failing.CommOpen());
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"打开[COM3(/dev/ttyS2)]串口失败, 错误原因码为:0X2"});
}

TEST_F(CommChannel, ConfigureFailureClosesTheChannel) {
    auto fake = std::make_unique<FakeSerialPort>(clock);
    fake->FailSetConfig(EINVAL);
    // Kept before the move so the test can still see the port the engine now owns.
    FakeSerialPort* raw = fake.get();
    CCommEngine failing(settings, ports, ui, std::move(fake), clock);
    EXPECT_EQ(failing.Connect(1), -1);
    // A failed configuration closes the port it had opened, and the message shows the errno in
    // decimal, 22 for EINVAL.
    EXPECT_FALSE(raw->IsOpen());
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{
                  "根据DCB设置通讯参数失败,串口为[COM1(/dev/ttyS0)],错误原因码为[22]"});
}

TEST_F(CommChannel, ConnectOpensTheMappedDeviceWithTheSettings) {
    ports.Set(1, "/dev/ttyUSB7");
    Open({.BaudIndex = 2, .PortIndex = 1, .ParityIndex = 0, .ByteMode = 1});
    EXPECT_TRUE(engine->CommOpen());
    EXPECT_EQ(port->OpenedPath(), "/dev/ttyUSB7");
    EXPECT_EQ(port->Config().baud, 9600);
    EXPECT_EQ(port->Config().parity, 'N');
    EXPECT_EQ(port->Config().dataBits, 7);
    EXPECT_EQ(port->Config().stopBits, 2);
    // Connect(1) on an open channel succeeds, and Connect(0) closes it.
    EXPECT_EQ(engine->Connect(1), 0);
    EXPECT_EQ(engine->Connect(0), 0);
    EXPECT_FALSE(engine->CommOpen());
    EXPECT_FALSE(port->IsOpen());
}

// Settings the dialog stored are taken by the communication thread before its next task.
TEST_F(CommChannel, ChangedSettingsReopenReconfigureOrOnlyCopy) {
    Open({});
    ports.Set(1, "/dev/ttyUSB1");
    // Each step stores settings, asks the engine to apply them and runs one pass of its loop.
    auto apply = [&](const CommSettings& wanted) {
        settings.Store(wanted);
        engine->ApplySettings();
        engine->RunOnePass();
    };

    apply({.PortIndex = 1});
    EXPECT_EQ(port->OpenedPath(), "/dev/ttyUSB1");
    EXPECT_TRUE(engine->CommOpen());

    // Only the baud changed, so the open port is reconfigured.
    apply({.BaudIndex = 0, .PortIndex = 1});
    EXPECT_EQ(port->Config().baud, 38400);

    // Another device for the same port name is another port.
    ports.Set(1, "/dev/ttyACM0");
    apply({.BaudIndex = 0, .PortIndex = 1});
    EXPECT_EQ(port->OpenedPath(), "/dev/ttyACM0");
    EXPECT_TRUE(engine->CommOpen());

    // Only the storing mode: the port is left as it is.
    port->FailSetConfig(EIO);
    // A configure failure would close the channel, so the channel staying open shows the port was
    // not reconfigured.
    apply({.BaudIndex = 0, .PortIndex = 1, .EepromMode = 1});
    EXPECT_TRUE(engine->CommOpen());
    EXPECT_EQ(engine->EngineSettings().EepromMode, 1);
    // Nor does the fast line.
    apply({.BaudIndex = 0, .PortIndex = 1, .EepromMode = 1, .FastReply = kFastReplyOn});
    EXPECT_TRUE(engine->CommOpen());
    EXPECT_EQ(engine->EngineSettings().FastReply, kFastReplyOn);

    // Listen mode: nothing more may be queued.
    TaskRecorder recorder;
    apply({.BaudIndex = 0, .PortIndex = 1, .WorkMode = 1, .EepromMode = 1});
    EXPECT_EQ(engine->EngineSettings().WorkMode, kWorkModeListen);
    // In listen mode AddTask refuses with -1 and shows no message.
    EXPECT_EQ(engine->AddTask(TaskClass::Page, 1, 3, 0x1000, recorder.Tagged(), 0), -1);
    EXPECT_TRUE(ui.Messages().empty());
}

}  // namespace

}  // namespace vantaro
