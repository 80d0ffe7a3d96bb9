#include <gtest/gtest.h>

#include "comm/result_codes.h"
#include "engine_fixture.h"

namespace vantaro {

namespace {

constexpr CommSettings kFastRtu{.FastReply = kFastReplyOn};
constexpr CommSettings kFastAscii{.ByteMode = 1, .FastReply = kFastReplyOn};

using FastReply = LinkOnFakeLine;

TEST_F(FastReply, RtuReplyEndsAtItsLengthAndOnlyT35KeepsTheLineQuiet) {
    Open(kFastRtu);
    port->Feed(WithCrc({0x01, 0x03, 0x04, 0x00, 0x0A, 0x12, 0x34}));
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 2)), result::kOk);
    EXPECT_EQ(link->Register(1), 0x1234);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"SendData, succeed(RTU)",
                                                    "ReciveData success, ended by its length"}));
    // t3.5 (2 ms at 19200) watched for a byte too many, then 1 more: no 16 ms silence, no 15.
    EXPECT_EQ(port->ReadTimeouts().back(), 2);
    EXPECT_EQ(clock.SleptMs(), 1);
}

TEST_F(FastReply, ExceptionEndsAtItsFiveBytes) {
    Open(kFastRtu);
    port->Feed(WithCrc({0x01, 0x83, 0x02}));
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 2)), 2);
    EXPECT_EQ(port->ReadTimeouts().back(), 2);
}

TEST_F(FastReply, ByteWithinT35AfterTheReplyMakesItOverLong) {
    Open(kFastRtu);
    port->Feed(WithCrc({0x01, 0x03, 0x02, 0x00, 0x07}));
    port->Feed(std::vector<uint8_t>{0x55, 0x66}, 1);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kTooLong);
    EXPECT_EQ(LastLog().text,
              "ReciveData(RTU), [2] more bytes came within t3.5 after the reply of [7]");
    EXPECT_EQ(LastLog().bytes.size(), 9u);

    // Later than t3.5 the reply stands; the stray byte is the next exchange's to drop.
    Open(kFastRtu);
    port->Feed(WithCrc({0x01, 0x03, 0x02, 0x00, 0x07}));
    port->Feed(std::vector<uint8_t>{0x55}, 3);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kOk);
}

TEST_F(FastReply, WholeLengthWithABadCrcWaitsForTheSilence) {
    Open(kFastRtu);
    std::vector<uint8_t> reply = WithCrc({0x01, 0x03, 0x02, 0x00, 0x07});
    reply.back() ^= 0xFF;
    port->Feed(reply);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kChecksum);
    EXPECT_EQ(port->ReadTimeouts().back(), 16);
}

TEST_F(FastReply, AsciiReplyEndsAtCrLfWithTheSameQuiet) {
    Open(kFastAscii);
    port->Feed(AsciiFrame({0x01, 0x03, 0x02, 0x00, 0x07}));
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kOk);
    EXPECT_EQ(LastLog().text, "ReciveData success, ended by CR LF");
    EXPECT_EQ(clock.SleptMs(), 3);
}

TEST_F(FastReply, LateRepliesAreAwaitedAsLongAsADriveTakesToAnswer) {
    // 8 + 37 bytes (the longest reply) of 11 bits at 19200: 26 ms, and 50 for the drive.
    Open(kFastRtu);
    link->Exchange(ReadOf(1, 0x1000, 1), true);
    EXPECT_EQ(port->ReadTimeouts().front(), 76);
    Open({});
    link->Exchange(ReadOf(1, 0x1000, 1), true);
    EXPECT_EQ(port->ReadTimeouts().front(), 500);
}

// A drive that did not begin within the limit may begin at any time after it: its answer,
// coming during the next request to it, would pass for that request's.
TEST_F(FastReply, AfterATimeOutTheLineIsWatchedForTheWholeLimit) {
    Open(kFastRtu);
    port->Feed(WithCrc({0x01, 0x03, 0x02, 0x00, 0x07}), 700);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kTimeout);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x2000, 1)), result::kTimeout);
    EXPECT_EQ(LogTexts().at(2), "ReciveData, dropped [7] late bytes before the request to [1]");
}

TEST_F(FastReply, ADriveThatDidNotBeginToAnswerIsAwaitedTheWholeLimitBeforeItsNextRequest) {
    // It may begin at any time after the first-byte limit: no turnaround can be assumed.
    Open(kFastRtu);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kTimeout);
    link->Exchange(ReadOf(1, 0x1000, 1));
    ASSERT_GE(port->ReadTimeouts().size(), 2u);
    EXPECT_EQ(port->ReadTimeouts()[1], 500);

    // One that answered, and wrongly, keeps to a drive's turnaround.
    Open(kFastRtu);
    std::vector<uint8_t> broken = WithCrc({0x01, 0x03, 0x02, 0x00, 0x07});
    broken.back() ^= 0xFF;
    port->Feed(broken);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kChecksum);
    const size_t before = port->ReadTimeouts().size();
    link->Exchange(ReadOf(1, 0x1000, 1));
    EXPECT_EQ(port->ReadTimeouts()[before], 76);
}

// The first-byte wait of a request, by mode and whether a discovery probes the node.
struct FirstByteCase {
    const char* name;
    CommSettings settings;
    bool probed;
    int waitMs;
    friend void PrintTo(const FirstByteCase& c, std::ostream* os) { *os << c.name; }
};

class FirstByteWait : public LinkOnFakeLine, public ::testing::WithParamInterface<FirstByteCase> {};

TEST_P(FirstByteWait, IsTheLimitOrTheProbesLineTimeAndTurnaround) {
    probed.Set(1, GetParam().probed);
    Open(GetParam().settings);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x3000, 1)), result::kTimeout);
    EXPECT_EQ(port->ReadTimeouts().front(), GetParam().waitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FirstByteWait,
    ::testing::Values(
        FirstByteCase{"PartRtu", {}, true, 500},
        FirstByteCase{"FastRtuNotProbed", kFastRtu, false, 500},
        // 8 + 7 bytes of 11 bits at 19200: 9 ms on the line, and 50 for the drive.
        FirstByteCase{"FastRtuProbed", kFastRtu, true, 59},
        // 17 + 15 characters of 10 bits at 19200: 17 ms, and 50.
        FirstByteCase{"FastAsciiProbed", kFastAscii, true, 67},
        // 8 + 7 bytes at 9600: 18 ms, and 50.
        FirstByteCase{"FastRtu9600Probed", {.BaudIndex = 2, .FastReply = kFastReplyOn}, true, 68}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace vantaro
