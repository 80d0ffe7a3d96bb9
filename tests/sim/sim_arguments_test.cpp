// The command line of vantaro-sim and its --drive texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sim/fault_option.h"
#include "sim/sim_arguments.h"

namespace vantaro::sim {

namespace {

// The type name becomes its index (6 here), and DescribeDrive writes the name back with the lock.
TEST(DriveOptionTest, ReadsAddressTypeAndPassword) {
    DriveOption drive;
    std::string error;
    ASSERT_TRUE(ParseDriveOption("12:KRM-中频:password=812", drive, error)) << error;
    EXPECT_EQ(drive.address, 12);
    EXPECT_EQ(drive.driveType, 6u);
    EXPECT_EQ(drive.password, 812);
    EXPECT_EQ(DescribeDrive(drive), "KRM-中频, locked with password 812");

    // The same DriveOption is reused, and the earlier password 812 is cleared. A text without a
    // password part resets the optional rather than keeping it.
    ASSERT_TRUE(ParseDriveOption("247:KRX-张力卡", drive, error)) << error;
    EXPECT_EQ(drive.address, 247);
    EXPECT_EQ(drive.driveType, 2u);
    EXPECT_FALSE(drive.password.has_value());
}

class BadDriveOptionTest : public ::testing::TestWithParam<const char*> {};

// Every refused text must also leave a reason in error.
TEST_P(BadDriveOptionTest, IsRefusedWithAReason) {
    DriveOption drive;
    std::string error;
    EXPECT_FALSE(ParseDriveOption(GetParam(), drive, error));
    EXPECT_FALSE(error.empty());
}

// The cases are a missing address, and addresses 0 and 248, just outside the 1 to 247 that pass.
// Then a non-numeric address, an unknown or lower-case type, and an empty type. Then a password
// that is empty, negative, or above 65535, and one given under another key.
INSTANTIATE_TEST_SUITE_P(Texts, BadDriveOptionTest,
                         ::testing::Values("KRX", "0:KRX", "248:KRX", "x:KRX", "1:KRZ",
                                           "1:", "1:krx", "1:KRX:password=65536",
                                           "1:KRX:password=", "1:KRX:pin=5", "1:KRX:password=-1"));

// --pace and --verbose take no value. --device fills line.devicePath, while --workbook and --link
// land on SimArguments itself.
TEST(SimArgumentsTest, ReadsEveryOption) {
    SimArguments args;
    std::string error;
    ASSERT_TRUE(
        ParseSimArguments({"--drive", "1:KRX", "--drive", "2:KRS:password=7", "--mode", "ascii7",
                           "--baud", "9600", "--parity", "N", "--pace", "--workbook", "/tmp/w.xls",
                           "--link", "/tmp/com1", "--device", "/dev/ttyUSB0", "--verbose"},
                          args, error))
        << error;
    ASSERT_EQ(args.drives.size(), 2u);
    EXPECT_EQ(args.drives[1].password, 7);
    EXPECT_EQ(args.line.framing, SimFraming::Ascii7);
    EXPECT_EQ(args.line.baud, 9600);
    EXPECT_EQ(args.line.parity, 'N');
    EXPECT_TRUE(args.line.pace);
    EXPECT_EQ(args.line.devicePath, "/dev/ttyUSB0");
    EXPECT_EQ(args.workbook, "/tmp/w.xls");
    EXPECT_EQ(args.link, "/tmp/com1");
    EXPECT_TRUE(args.verbose);
}

// An empty word list gives RTU framing at 19200 baud with even parity, unpaced.
TEST(SimArgumentsTest, DefaultsAreTheToolsStartSettings) {
    SimArguments args;
    std::string error;
    ASSERT_TRUE(ParseSimArguments({}, args, error));
    EXPECT_TRUE(args.drives.empty());
    EXPECT_EQ(args.line.framing, SimFraming::Rtu);
    EXPECT_EQ(args.line.baud, 19200);
    EXPECT_EQ(args.line.parity, 'E');
    EXPECT_FALSE(args.line.pace);
}

// The nine --fault words for drive 3 merge into one SimFaults, so the map holds two keys. The
// unplug given for drive 4 does not reach drive 3.
TEST(FaultOptionTest, EachKindSetsItsFaultAndFaultsOfOneDriveAddUp) {
    SimArguments args;
    std::string error;
    ASSERT_TRUE(ParseSimArguments(
        {"--fault", "3:silent", "--fault", "3:delay=700", "--fault", "3:bad-checksum=4", "--fault",
         "3:wrong-address", "--fault", "3:garbage=5", "--fault", "3:overlong", "--fault",
         "3:exception=0x3016/0x11", "--fault", "3:answer=2", "--fault", "4:unplug"},
        args, error))
        << error;
    ASSERT_EQ(args.faults.size(), 2u);
    const SimFaults& three = args.faults.at(3);
    EXPECT_TRUE(three.silent);
    EXPECT_EQ(three.replyDelayMs, 700);
    EXPECT_EQ(three.badChecksumEvery, 4);
    EXPECT_TRUE(three.wrongAddress);
    EXPECT_EQ(three.garbageBytes, 5);
    EXPECT_TRUE(three.overlongReply);
    EXPECT_EQ(three.exceptions, (std::map<uint16_t, uint8_t>{{0x3016, 0x11}}));
    EXPECT_EQ(three.answerRequests, 2);
    EXPECT_FALSE(three.unplugOnRequest);
    EXPECT_TRUE(args.faults.at(4).unplugOnRequest);
}

class BadFaultOptionTest : public ::testing::TestWithParam<const char*> {};

// The reason must contain the kFaultKinds text, and a refused option adds no entry to the map.
TEST_P(BadFaultOptionTest, IsRefusedAndChangesNothing) {
    std::map<uint8_t, SimFaults> faults;
    std::string error;
    EXPECT_FALSE(ParseFaultOption(GetParam(), faults, error));
    EXPECT_NE(error.find(kFaultKinds), std::string::npos);
    EXPECT_TRUE(faults.empty());
}

// The cases are no address and address 0, and a value given to a flag. Then a delay that is
// missing or not a number, and a checksum interval of 0. Then an exception without a code, or with
// code 0 or 0x80, and an unknown kind.
INSTANTIATE_TEST_SUITE_P(Texts, BadFaultOptionTest,
                         ::testing::Values("silent", "0:silent", "3:silent=1", "3:delay",
                                           "3:delay=x", "3:bad-checksum=0", "3:exception=5",
                                           "3:exception=0x3016/0", "3:exception=0x3016/0x80",
                                           "3:loud"));

// The words of one command line and the exact error text they must produce.
struct BadArguments {
    std::vector<std::string> words;
    const char* error;
};

class BadSimArgumentsTest : public ::testing::TestWithParam<BadArguments> {};

TEST_P(BadSimArgumentsTest, AreRefused) {
    SimArguments args;
    std::string error;
    EXPECT_FALSE(ParseSimArguments(GetParam().words, args, error));
    EXPECT_EQ(error, GetParam().error);
}

// Each line is refused with an exact message. The cases are a repeated drive address, out-of-set
// mode, baud and parity values, and --link with no value. Then an unknown option and a stray
// positional word.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadSimArgumentsTest,
    ::testing::Values(
        BadArguments{{"--drive", "1:KRX", "--drive", "1:KRS"}, "drive address 1 is given twice"},
        BadArguments{{"--mode", "ascii"}, "--mode must be rtu, ascii7 or ascii8"},
        BadArguments{{"--baud", "115200"}, "--baud must be 38400, 19200, 9600, 4800, 2400 or 1200"},
        BadArguments{{"--parity", "e"}, "--parity must be N, O or E"},
        BadArguments{{"--link"}, "option --link needs a value"},
        BadArguments{{"--speed", "1"}, "unknown option --speed"},
        BadArguments{{"stray"}, "unexpected argument stray"}));

}  // namespace

}  // namespace vantaro::sim
