/*
 * Builds both ends of a line test. One end is a simulated bus that runs on the test's model clock
 * and serves drives sharing one small parameter set. The other is the tool's serial port and frame
 * link, opened on the bus's device with the bus's framing, baud rate and parity. A test calls
 * StartBus, then AddDrive for each node, then Connect, and only after that Read, Write or
 * ReadValue, which all go through the link.
 */
#include "sim_line_fixture.h"

#include "comm/result_codes.h"

namespace vantaro::sim {

SimParameterSet TestParameters() {
    SimParameterSet parameters;
    // The fields in order are value, stored value, signed flag, minimum, maximum and modify level;
    // 0xFFFB is -5.
    parameters[kPlainParam] = {1, 1, false, 0, 3, 0};
    parameters[kSignedParam] = {0xFFFB, 0xFFFB, true, -100, 100, 0};
    parameters[kStoppedOnlyParam] = {500, 500, false, 0, 1000, 1};
    parameters[kReadOnlyParam] = {7, 7, false, 0, 100, 2};
    return parameters;
}

void SimLineTest::StartBus(const SimLineOptions& options, SimLiveTables live) {
    lineOptions = options;
    std::string error;
    // The bus reads model time, while the link made in Connect keeps its own timing on the real
    // clock.
    bus = SimBus::Start(options, std::move(live), error, &modelClock);
    ASSERT_NE(bus, nullptr) << error;
}

void SimLineTest::AddDrive(uint8_t address, uint32_t driveType, std::optional<uint16_t> password) {
    SimDriveSetup setup;
    setup.address = address;
    setup.driveType = driveType;
    setup.password = password;
    setup.parameters = TestParameters();
    ASSERT_EQ(bus->AddDrive(setup), 0);
}

void SimLineTest::Connect() {
    CommSettings wanted;
    wanted.ByteMode = static_cast<int32_t>(lineOptions.framing);
    // These loops pick the index whose rate or parity letter matches the bus; with no match, the
    // field keeps its default.
    for (int32_t index = 0; index < 6; ++index) {
        if (BaudRate(index) == lineOptions.baud) wanted.BaudIndex = index;
    }
    for (int32_t index = 0; index < 3; ++index) {
        if (ParityLetter(index) == lineOptions.parity) wanted.ParityIndex = index;
    }
    ASSERT_EQ(port.Open(bus->DevicePath()), 0);
    SerialConfig config;
    ASSERT_EQ(port.GetConfig(config), 0);
    ASSERT_TRUE(ParseControlText(ControlText(wanted), config));
    ASSERT_EQ(port.SetConfig(config), 0);
    link = MakeFrameLink(port, clock, wanted, {.noReply = &noReply});
}

int32_t SimLineTest::Read(uint8_t node, uint16_t reg, uint8_t count) {
    return link->Exchange({.node = node, .registerCount = count, .startRegister = reg});
}

int32_t SimLineTest::Write(uint8_t node, uint16_t reg, uint16_t value) {
    return link->Exchange({.node = node, .startRegister = reg, .function = 6, .value = value});
}

uint16_t SimLineTest::ReadValue(uint8_t node, uint16_t reg) {
    // The check is non-fatal, so the first reply register is returned even when the read failed.
    EXPECT_EQ(Read(node, reg), result::kOk) << "register 0x" << std::hex << reg;
    return Reply();
}

}  // namespace vantaro::sim
