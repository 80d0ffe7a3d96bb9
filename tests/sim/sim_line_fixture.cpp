#include "sim_line_fixture.h"

#include "comm/posix_serial_port.h"
#include "comm/result_codes.h"
#include "comm/single_transaction.h"

SimParameterSet TestParameters() {
    SimParameterSet parameters;
    parameters[kPlainParam] = {1, 1, false, 0, 3, 0};
    parameters[kSignedParam] = {0xFFFB, 0xFFFB, true, -100, 100, 0};
    parameters[kStoppedOnlyParam] = {500, 500, false, 0, 1000, 1};
    parameters[kReadOnlyParam] = {7, 7, false, 0, 100, 2};
    return parameters;
}

void SimLineTest::StartBus(const SimLineOptions& options, SimLiveTables live) {
    lineOptions = options;
    std::string error;
    bus = SimBus::Start(options, std::move(live), error, &modelClock);
    ASSERT_NE(bus, nullptr) << error;
}

void SimLineTest::AddDrive(uint8_t address, uint32_t driveType, std::optional<uint16_t> password) {
    SimDriveSpec setup;
    setup.address = address;
    setup.driveType = driveType;
    setup.password = password;
    setup.parameters = TestParameters();
    ASSERT_EQ(bus->AddDrive(setup), 0);
}

void SimLineTest::Connect() {
    CommSettings wanted;
    wanted.ByteMode = static_cast<int32_t>(lineOptions.framing);
    for (int32_t index = 0; index < 6; ++index) {
        if (BaudRate(index) == lineOptions.baud) wanted.BaudIndex = index;
    }
    for (int32_t index = 0; index < 3; ++index) {
        if (ParityLetter(index) == lineOptions.parity) wanted.ParityIndex = index;
    }
    settings.Store(wanted);
    ports.Set(0, bus->DevicePath());
    engine = std::make_unique<CCommEngine>(settings, ports, ui, std::make_unique<PosixSerialPort>(),
                                           clock);
    ASSERT_EQ(engine->Connect(1), 0) << (ui.Messages().empty() ? "" : ui.Messages().back());
}

int32_t SimLineTest::Read(uint8_t node, uint16_t reg, uint8_t count) {
    Transaction request;
    request.node = node;
    request.function = 3;
    request.startRegister = reg;
    request.registerCount = count;
    return RunSingleTransaction(*engine, request);
}

int32_t SimLineTest::Write(uint8_t node, uint16_t reg, uint16_t value) {
    Transaction request;
    request.node = node;
    request.function = 6;
    request.startRegister = reg;
    request.value = value;
    return RunSingleTransaction(*engine, request);
}

uint16_t SimLineTest::ReadValue(uint8_t node, uint16_t reg) {
    EXPECT_EQ(Read(node, reg), result::kOk) << "register 0x" << std::hex << reg;
    return Reply();
}
