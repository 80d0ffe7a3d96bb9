// The drives' behaviour, seen through the tool's own transaction code on the pseudo-terminal.
#include <vector>

#include "comm/result_codes.h"
#include "config/drive_types.h"
#include "sim/sim_registers.h"
#include "sim_line_fixture.h"

namespace vantaro::sim {

namespace {

// A default line with a type-0 drive at address 1. StartBus, AddDrive and Connect run in that
// order, as in every test here.
class SimDriveTest : public SimLineTest {
  protected:
    void SetUp() override {
        StartBus();
        AddDrive(1, 0);
        Connect();
    }
};

class DriveTypeTest : public SimLineTest, public ::testing::WithParamInterface<uint32_t> {};

// For each type index from 0 up to kDriveTypeCount, the type code read back maps to the same
// index, and a new drive is in standby.
TEST_P(DriveTypeTest, ReportsItsTypeCodeAndStartsInStandby) {
    StartBus();
    AddDrive(7, GetParam());
    Connect();
    EXPECT_EQ(DriveTypeFromCode(ReadValue(7, kTypeCodeRegister)), GetParam());
    EXPECT_EQ(ReadValue(7, kRunStatusRegister), kStatusStandby);
}

INSTANTIATE_TEST_SUITE_P(EveryType, DriveTypeTest, ::testing::Range<uint32_t>(0, kDriveTypeCount));

// When faulted is set, the drive's status is forced to fault first. The commands are then written
// in order, and status is the run status expected after the last one.
struct CommandCase {
    const char* name;
    bool faulted;
    std::vector<uint16_t> commands;
    uint16_t status;
};

class RunCommandTest : public SimLineTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(RunCommandTest, LeavesTheExpectedStatus) {
    StartBus();
    AddDrive(1, 5);
    Connect();
    if (GetParam().faulted) {
        ASSERT_EQ(bus->SetRegister(1, kRunStatusRegister, kStatusFault), 0);
    }
    for (const uint16_t command : GetParam().commands) {
        // Every command write is accepted and echoed, even one that changes nothing.
        ASSERT_EQ(Write(1, kRunCommandRegister, command), result::kOk);
        EXPECT_EQ(Echo(), command);
    }
    EXPECT_EQ(ReadValue(1, kRunStatusRegister), GetParam().status);
}

// A jog gives the same status as a run, and a jog stop ends only a jog. A fault reset clears a
// fault to standby and does nothing otherwise. A run written while faulted is accepted but leaves
// the fault.
INSTANTIATE_TEST_SUITE_P(
    Commands, RunCommandTest,
    ::testing::Values(
        CommandCase{"ForwardRun", false, {kForwardRun}, kStatusForward},
        CommandCase{"ReverseRun", false, {kReverseRun}, kStatusReverse},
        CommandCase{"ForwardJog", false, {kForwardJog}, kStatusForward},
        CommandCase{"ReverseJog", false, {kReverseJog}, kStatusReverse},
        CommandCase{"RampStop", false, {kForwardRun, kRampStop}, kStatusStandby},
        CommandCase{"CoastStop", false, {kReverseRun, kCoastStop}, kStatusStandby},
        CommandCase{"JogStop", false, {kReverseJog, kJogStop}, kStatusStandby},
        CommandCase{"JogStopLeavesARunAlone", false, {kForwardRun, kJogStop}, kStatusForward},
        CommandCase{"FaultReset", true, {kFaultReset}, kStatusStandby},
        CommandCase{"NoStartWhileFaulted", true, {kForwardRun}, kStatusFault},
        CommandCase{"ResetWithoutFault", false, {kForwardRun, kFaultReset}, kStatusForward}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimDriveTest, RefusesAnUnknownRunCommand) {
    // Neither 9 nor 0 is a run command.
    EXPECT_EQ(Write(1, kRunCommandRegister, 9), result::kIllegalValue);
    EXPECT_EQ(Write(1, kRunCommandRegister, 0), result::kIllegalValue);
}

// The setpoint is a signed 16-bit word accepted from -10000 to 10000. The final 10000 shows that
// both out-of-range writes left the value alone.
TEST_F(SimDriveTest, KeepsTheSetpointSign) {
    ASSERT_EQ(Write(1, kSetpointRegister, static_cast<uint16_t>(-1234)), result::kOk);
    EXPECT_EQ(static_cast<int16_t>(Echo()), -1234);
    EXPECT_EQ(static_cast<int16_t>(ReadValue(1, kSetpointRegister)), -1234);
    EXPECT_EQ(Write(1, kSetpointRegister, static_cast<uint16_t>(-10000)), result::kOk);
    EXPECT_EQ(Write(1, kSetpointRegister, 10000), result::kOk);
    EXPECT_EQ(Write(1, kSetpointRegister, 10001), result::kIllegalValue);
    EXPECT_EQ(Write(1, kSetpointRegister, static_cast<uint16_t>(-10001)), result::kIllegalValue);
    EXPECT_EQ(static_cast<int16_t>(ReadValue(1, kSetpointRegister)), 10000);
}

TEST_F(SimDriveTest, ServesTheParameterDefaultsInOneRead) {
    // A count of 4 reads four consecutive parameters starting at kPlainParam; the second default
    // is -5 as a signed word.
    ASSERT_EQ(Read(1, kPlainParam, 4), result::kOk);
    EXPECT_EQ(Reply(0), 1);
    EXPECT_EQ(static_cast<int16_t>(Reply(1)), -5);
    EXPECT_EQ(Reply(2), 500);
    EXPECT_EQ(Reply(3), 7);
}

// kDoNotStoreBit in the register address changes the live value, while StoredValue keeps the
// default 1. A plain write updates both.
TEST_F(SimDriveTest, WriteWithBit15ChangesTheValueWithoutStoringIt) {
    ASSERT_EQ(Write(1, kDoNotStoreBit | kPlainParam, 2), result::kOk);
    EXPECT_EQ(Echo(), 2);
    EXPECT_EQ(ReadValue(1, kPlainParam), 2);
    EXPECT_EQ(bus->StoredValue(1, kPlainParam), 1);

    ASSERT_EQ(Write(1, kPlainParam, 3), result::kOk);
    EXPECT_EQ(ReadValue(1, kPlainParam), 3);
    EXPECT_EQ(bus->StoredValue(1, kPlainParam), 3);
}

TEST_F(SimDriveTest, StoppedOnlyParameterIsWritableWhileStandingStill) {
    EXPECT_EQ(Write(1, kStoppedOnlyParam, 600), result::kOk);
    EXPECT_EQ(ReadValue(1, kStoppedOnlyParam), 600);
}

struct ExceptionCase {
    const char* name;
    bool running;
    uint8_t function;
    uint16_t reg;
    uint16_t value;  // count of a read
    int32_t code;
};

class DriveExceptionTest : public SimLineTest,
                           public ::testing::WithParamInterface<ExceptionCase> {};

// After the request, all four parameters still hold their defaults (0xFFFB is -5), so a refused
// request changes nothing.
TEST_P(DriveExceptionTest, AnswersTheExceptionAndChangesNothing) {
    const ExceptionCase& c = GetParam();
    StartBus();
    AddDrive(1, 0);
    Connect();
    if (c.running) {
        ASSERT_EQ(Write(1, kRunCommandRegister, kForwardRun), result::kOk);
    }
    // Function 3 is a read, with value as its count; anything else here is a write of value.
    const int32_t code =
        c.function == 3 ? Read(1, c.reg, static_cast<uint8_t>(c.value)) : Write(1, c.reg, c.value);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(bus->ReadRegister(1, kPlainParam), 1);
    EXPECT_EQ(bus->ReadRegister(1, kSignedParam), 0xFFFB);
    EXPECT_EQ(bus->ReadRegister(1, kStoppedOnlyParam), 500);
    EXPECT_EQ(bus->ReadRegister(1, kReadOnlyParam), 7);
}

// A 2-register read from kReadOnlyParam runs past the last known register. Writing 4 to
// kPlainParam goes over its maximum of 3. kSignedParam accepts only -100 to 100. kDoNotStoreBit
// does not bypass the range check. A read count of 0 is an illegal value.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, DriveExceptionTest,
    ::testing::Values(
        ExceptionCase{"ReadUnknownRegister", false, 3, 0x0100, 1, result::kIllegalAddress},
        ExceptionCase{"ReadRunningIntoUnknown", false, 3, kReadOnlyParam, 2,
                      result::kIllegalAddress},
        ExceptionCase{"WriteUnknownRegister", false, 6, 0x0100, 1, result::kIllegalAddress},
        ExceptionCase{"WriteTypeCode", false, 6, kTypeCodeRegister, 1, result::kIllegalAddress},
        ExceptionCase{"AboveMaximum", false, 6, kPlainParam, 4, result::kIllegalValue},
        ExceptionCase{"SignedBelowMinimum", false, 6, kSignedParam, static_cast<uint16_t>(-101),
                      result::kIllegalValue},
        ExceptionCase{"SignedAboveMaximum", false, 6, kSignedParam, 101, result::kIllegalValue},
        ExceptionCase{"UnstoredAboveMaximum", false, 6, kDoNotStoreBit | kPlainParam, 4,
                      result::kIllegalValue},
        ExceptionCase{"NeverWritable", false, 6, kReadOnlyParam, 8, result::kChangeRefused},
        ExceptionCase{"StoppedOnlyWhileRunning", true, 6, kStoppedOnlyParam, 600,
                      result::kChangeRefused},
        ExceptionCase{"NoRegisters", false, 3, kPlainParam, 0, result::kIllegalValue}),
    [](const auto& info) { return std::string(info.param.name); });

// A type-7 drive at address 3, locked with kPassword.
class LockedDriveTest : public SimLineTest {
  protected:
    static constexpr uint16_t kPassword = 4321;
    void SetUp() override {
        StartBus();
        AddDrive(3, 7, kPassword);
        Connect();
    }
};

TEST_F(LockedDriveTest, RefusesParameterAccessUntilUnlocked) {
    EXPECT_EQ(Read(3, kPlainParam), result::kLocked);
    EXPECT_EQ(Write(3, kPlainParam, 2), result::kLocked);
    // The drive's identity, status and run commands stay reachable.
    EXPECT_EQ(ReadValue(3, kTypeCodeRegister), TypeCodeOfDriveType(7));
    EXPECT_EQ(Write(3, kRunCommandRegister, kForwardRun), result::kOk);

    // A wrong password is refused with its own code and leaves the drive locked.
    EXPECT_EQ(Write(3, kPasswordRegister, kPassword + 1), result::kWrongPassword);
    EXPECT_EQ(Read(3, kPlainParam), result::kLocked);

    ASSERT_EQ(Write(3, kPasswordRegister, kPassword), result::kOk);
    EXPECT_EQ(Echo(), kPassword);
    EXPECT_EQ(ReadValue(3, kPlainParam), 1);
    EXPECT_EQ(Write(3, kPlainParam, 2), result::kOk);
}

TEST_F(LockedDriveTest, LocksAgainWithTheLockWord) {
    ASSERT_EQ(Write(3, kPasswordRegister, kPassword), result::kOk);
    // Only kLockWord relocks the drive; any other word is refused and it stays unlocked.
    EXPECT_EQ(Write(3, kLockRegister, 0x1234), result::kIllegalValue);
    EXPECT_EQ(ReadValue(3, kPlainParam), 1);
    ASSERT_EQ(Write(3, kLockRegister, kLockWord), result::kOk);
    EXPECT_EQ(Echo(), kLockWord);
    EXPECT_EQ(Read(3, kPlainParam), result::kLocked);
    EXPECT_EQ(bus->IsLocked(3), true);
}

// Without a password, the lock word is accepted but locks nothing, and any password write
// succeeds.
TEST_F(SimDriveTest, DriveWithoutPasswordStaysOpen) {
    ASSERT_EQ(Write(1, kLockRegister, kLockWord), result::kOk);
    EXPECT_EQ(ReadValue(1, kPlainParam), 1);
    EXPECT_EQ(Write(1, kPasswordRegister, 999), result::kOk);
}

// Address 0 is the broadcast, which Write reports as done without waiting for a reply.
TEST_F(SimDriveTest, BroadcastIsExecutedByEveryDriveAndNeverAnswered) {
    AddDrive(2, 1);
    ASSERT_EQ(Write(0, kRunCommandRegister, kReverseRun), result::kOk);
    // On a pseudo-terminal the tool's purge before its next request could still discard a
    // request the bus has not taken in yet; a real line has sent it by then.
    ASSERT_TRUE(bus->WaitForRequests(1, 5000));
    EXPECT_EQ(ReadValue(1, kRunStatusRegister), kStatusReverse);
    EXPECT_EQ(ReadValue(2, kRunStatusRegister), kStatusReverse);
    // Had a drive answered the broadcast, its reply would have spoiled the read after it.
    const std::vector<SimRequest> seen = bus->Requests();
    // Exactly three requests: the broadcast and the two status reads.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].node, 0);
    EXPECT_EQ(seen[0].function, 6);
    EXPECT_EQ(seen[0].address, kRunCommandRegister);
    EXPECT_EQ(seen[0].word, kReverseRun);
}

TEST_F(SimDriveTest, AbsentAddressStaysSilent) {
    // No drive has address 9, so the read times out, but the bus still logged the request.
    EXPECT_EQ(Read(9, kTypeCodeRegister), result::kTimeout);
    EXPECT_EQ(bus->Requests().back().node, 9);
}

class AsciiDriveTest : public SimLineTest, public ::testing::WithParamInterface<SimFraming> {};

// Both ASCII framings handle a signed write, an exception reply and a multi-register read.
TEST_P(AsciiDriveTest, AnswersReadsAndWritesInAscii) {
    SimLineOptions options;
    options.framing = GetParam();
    StartBus(options);
    AddDrive(12, 6);
    Connect();
    EXPECT_EQ(ReadValue(12, kTypeCodeRegister), TypeCodeOfDriveType(6));
    ASSERT_EQ(Write(12, kSetpointRegister, static_cast<uint16_t>(-300)), result::kOk);
    EXPECT_EQ(static_cast<int16_t>(Echo()), -300);
    EXPECT_EQ(Read(12, 0x0100), result::kIllegalAddress);
    ASSERT_EQ(Read(12, kPlainParam, 4), result::kOk);
    EXPECT_EQ(Reply(3), 7);
}

INSTANTIATE_TEST_SUITE_P(Framings, AsciiDriveTest,
                         ::testing::Values(SimFraming::Ascii7, SimFraming::Ascii8));

// Pacing at 9600 baud slows the bytes but gives the same reply.
TEST_F(SimLineTest, PacedLineAnswersLikeAnUnpacedOne) {
    SimLineOptions options;
    options.pace = true;
    options.baud = 9600;
    StartBus(options);
    AddDrive(1, 2);
    Connect();
    ASSERT_EQ(Read(1, kPlainParam, 4), result::kOk);
    EXPECT_EQ(Reply(2), 500);
}

}  // namespace

}  // namespace vantaro::sim
