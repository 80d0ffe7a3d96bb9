// Each injected fault gives the result code the tool's frame codec gives for it.
#include <string>

#include "comm/result_codes.h"
#include "sim/sim_registers.h"
#include "sim_line_fixture.h"

namespace vantaro::sim {

namespace {

// Each case has one framing, the faults set on drive 5, and the result code of reading its type
// code.
struct FaultCase {
    const char* name;
    SimFraming framing;
    SimFaults faults;
    int32_t code;
};

// Each helper sets one fault on a default SimFaults.
SimFaults Silent() {
    SimFaults f;
    f.silent = true;
    return f;
}
SimFaults Delayed(int ms) {
    SimFaults f;
    f.replyDelayMs = ms;
    return f;
}
SimFaults BadChecksum() {
    SimFaults f;
    // An interval of 1 spoils every reply.
    f.badChecksumEvery = 1;
    return f;
}
SimFaults WrongAddress() {
    SimFaults f;
    f.wrongAddress = true;
    return f;
}
SimFaults Garbage() {
    SimFaults f;
    f.garbageBytes = 3;
    return f;
}
SimFaults Overlong() {
    SimFaults f;
    f.overlongReply = true;
    return f;
}
SimFaults ExceptionOn(uint16_t reg, uint8_t code) {
    SimFaults f;
    f.exceptions[reg] = code;
    return f;
}

class FaultTest : public SimLineTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, GivesTheCodecsResultCode) {
    SimLineOptions options;
    options.framing = GetParam().framing;
    StartBus(options);
    AddDrive(5, 0);
    // The faults are set before Connect, so the first read already meets them.
    ASSERT_EQ(bus->SetFaults(5, GetParam().faults), 0);
    Connect();
    EXPECT_EQ(Read(5, kTypeCodeRegister), GetParam().code);
}

constexpr SimFraming kRtu = SimFraming::Rtu;
constexpr SimFraming kAscii = SimFraming::Ascii8;

// A 100 ms delay passes and 700 ms times out, so the first-byte limit lies between them. An
// injected exception hits only a read of its own register.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(FaultCase{"SilentRtu", kRtu, Silent(), result::kTimeout},
                      FaultCase{"SilentAscii", kAscii, Silent(), result::kTimeout},
                      FaultCase{"ShortDelayIsTolerated", kRtu, Delayed(100), result::kOk},
                      FaultCase{"DelayBeyondFirstByteLimit", kRtu, Delayed(700), result::kTimeout},
                      FaultCase{"BadCrc", kRtu, BadChecksum(), result::kChecksum},
                      FaultCase{"BadLrc", kAscii, BadChecksum(), result::kChecksum},
                      FaultCase{"WrongAddressRtu", kRtu, WrongAddress(), result::kWrongAddress},
                      FaultCase{"WrongAddressAscii", kAscii, WrongAddress(), result::kWrongAddress},
                      // In RTU the noise becomes the start of the frame; ASCII skips it before ':'.
                      FaultCase{"GarbageRtu", kRtu, Garbage(), result::kWrongAddress},
                      FaultCase{"GarbageAscii", kAscii, Garbage(), result::kOk},
                      FaultCase{"OverlongRtu", kRtu, Overlong(), result::kTooLong},
                      FaultCase{"OverlongAscii", kAscii, Overlong(), result::kTooLong},
                      FaultCase{"ExceptionForRegister", kRtu, ExceptionOn(kTypeCodeRegister, 0x11),
                                result::kDriveCheckError},
                      FaultCase{"ExceptionForOtherRegister", kRtu,
                                ExceptionOn(kRunStatusRegister, 0x11), result::kOk}),
    [](const auto& info) { return std::string(info.param.name); });

class FaultSequenceTest : public SimLineTest {
  protected:
    void SetUp() override {
        StartBus();
        AddDrive(5, 0);
        Connect();
    }
};

// With an interval of 3, the third and sixth replies fail their checksum and the rest succeed.
TEST_F(FaultSequenceTest, BadCrcComesEveryNthReply) {
    SimFaults faults;
    faults.badChecksumEvery = 3;
    ASSERT_EQ(bus->SetFaults(5, faults), 0);
    std::vector<int32_t> codes;
    for (int i = 0; i < 6; ++i)
        codes.push_back(Read(5, kRunStatusRegister));
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 0, result::kChecksum, 0, 0, result::kChecksum}));
}

// The drive answers two requests and then falls silent, and noReply counts both timeouts for node
// 5.
TEST_F(FaultSequenceTest, NodeLossStopsAnswersAfterNRequests) {
    SimFaults faults;
    faults.answerRequests = 2;
    ASSERT_EQ(bus->SetFaults(5, faults), 0);
    EXPECT_EQ(Read(5, kRunStatusRegister), result::kOk);
    EXPECT_EQ(Read(5, kRunStatusRegister), result::kOk);
    EXPECT_EQ(Read(5, kRunStatusRegister), result::kTimeout);
    EXPECT_EQ(Read(5, kRunStatusRegister), result::kTimeout);
    EXPECT_EQ(noReply.Get(5), 2);
}

// One good reply after clearing the faults brings node 5's noReply count back to 0.
TEST_F(FaultSequenceTest, ClearingTheFaultsBringsTheDriveBack) {
    ASSERT_EQ(bus->SetFaults(5, Silent()), 0);
    EXPECT_EQ(Read(5, kRunStatusRegister), result::kTimeout);
    ASSERT_EQ(bus->SetFaults(5, SimFaults{}), 0);
    EXPECT_EQ(ReadValue(5, kRunStatusRegister), kStatusStandby);
    EXPECT_EQ(noReply.Get(5), 0);
}

// The injected exception matches the register even with kDoNotStoreBit set. Its code 0x06 comes
// back as kDeviceBusy, and the value is unchanged.
TEST_F(FaultSequenceTest, InjectedExceptionCoversAWriteWithBit15) {
    ASSERT_EQ(bus->SetFaults(5, ExceptionOn(kPlainParam, 0x06)), 0);
    EXPECT_EQ(Write(5, kDoNotStoreBit | kPlainParam, 2), result::kDeviceBusy);
    EXPECT_EQ(bus->ReadRegister(5, kPlainParam), 1);
}

// The line closes while the read waits for its reply, so the read fails. The next request fails at
// its write.
TEST_F(FaultSequenceTest, LineClosingDuringAnExchangeFailsTheReadThenTheWrites) {
    SimFaults faults;
    faults.unplugOnRequest = true;
    ASSERT_EQ(bus->SetFaults(5, faults), 0);
    EXPECT_EQ(Read(5, kRunStatusRegister), result::kReadCall);
    EXPECT_EQ(Read(5, kRunStatusRegister), result::kWriteCall);
}

TEST_F(FaultSequenceTest, UnpluggedLineFailsTheNextWrite) {
    // With the line already gone, the request fails at its write.
    bus->Unplug();
    EXPECT_EQ(Read(5, kRunStatusRegister), result::kWriteCall);
}

}  // namespace

}  // namespace vantaro::sim
