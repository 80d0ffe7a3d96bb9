/*
 * Drives the link's framing of requests and replies, in RTU and in ASCII, over the LinkOnFakeLine
 * fake port. Each test opens the link with some settings and feeds reply bytes, optionally after a
 * delay in ms. It then calls Exchange, Send or Receive and checks the result code, the bytes
 * written and the per-read timeouts the link set. It also checks the quiet time slept on the fake
 * clock and the exact log sentences. Two parameterized tables pair malformed RTU and ASCII replies
 * with their result and sentence. The remaining tests cover timeout counting, the inter-byte
 * limit, failed ports, the stop flag, listen mode, broadcast, adapter echo and late replies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "comm/checksum.h"
#include "comm/result_codes.h"
#include "engine_fixture.h"

namespace vantaro {

namespace {

// Default settings; the file's comments give these as RTU at 19200.
constexpr CommSettings kRtu19200{};
// ByteMode 1 selects ASCII framing in every test here that uses it.
constexpr CommSettings kAscii7{.BaudIndex = 1, .ByteMode = 1};

// Converts ASCII frame text to bytes, to compare it with what the port wrote.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

using FrameCodec = LinkOnFakeLine;

TEST_F(FrameCodec, BuildsTheReadRequestInBothFramings) {
    Open(kRtu19200);
    // A short reply is fed only so the exchange finishes; only the written request is checked.
    port->Feed(WithCrc({0x01, 0x03, 0x20}));
    link->Exchange(ReadOf(1, 0x1000, 16));
    // Node 1, function 3, start 0x1000 and count 0x0010, followed by the two CRC bytes.
    EXPECT_EQ(port->Written(),
              (std::vector<uint8_t>{0x01, 0x03, 0x10, 0x00, 0x00, 0x10, 0x40, 0xC6}));

    Open(kAscii7);
    link->Exchange(ReadOf(1, 0x1000, 16));
    // The same six bytes as hex after ':', then the LRC and CR LF. The bytes sum to 0x24, and its
    // two's complement is 0xDC.
    EXPECT_EQ(port->Written(), Bytes(":010310000010DC\r\n"));
    // An ASCII frame is logged as bytes, its LRC included.
    EXPECT_EQ(logs.front().text, "SendData, succeed(ASCII)");
    EXPECT_EQ(logs.front().bytes, (std::vector<uint8_t>{0x01, 0x03, 0x10, 0x00, 0x00, 0x10, 0xDC}));
}

TEST_F(FrameCodec, WriteRequestCarriesTheValue) {
    Open(kRtu19200);
    // The correct answer to a write repeats the request exactly, so the same bytes serve as
    // request and reply.
    const std::vector<uint8_t> request = WithCrc({0x02, 0x06, 0x20, 0x00, 0xFF, 0xFB});
    port->Feed(request);
    const Transaction write{.node = 2, .startRegister = 0x2000, .function = 6, .value = 0xFFFB};
    EXPECT_EQ(link->Exchange(write), result::kOk);
    EXPECT_EQ(port->Written(), request);
    EXPECT_EQ(link->Echo(), 0xFFFB);
}

TEST_F(FrameCodec, WriteEchoMustBeTheRegisterAndValueSent) {
    Open(kRtu19200);
    // The register matches but the value is 1. The log prints the sent value 0xFFFB in decimal, as
    // 65531.
    port->Feed(WithCrc({0x02, 0x06, 0x20, 0x00, 0x00, 0x01}));
    const Transaction write{.node = 2, .startRegister = 0x2000, .function = 6, .value = 0xFFFB};
    EXPECT_EQ(link->Exchange(write), result::kFormat);
    EXPECT_EQ(LastLog().text,
              "ReciveData, reply echo [0x2000]=[1] is not the request's [0x2000]=[65531]");
}

TEST_F(FrameCodec, GoodRtuReplyGivesRegistersAndKeepsTheLineQuiet) {
    Open(kRtu19200);
    // Byte count 4 carries two registers, 0x000A and 0x1234.
    port->Feed(WithCrc({0x01, 0x03, 0x04, 0x00, 0x0A, 0x12, 0x34}));
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 2)), result::kOk);
    EXPECT_EQ(link->Register(0), 10);
    EXPECT_EQ(link->Register(1), 0x1234);
    EXPECT_EQ(LogTexts(),
              (std::vector<std::string>{"SendData, succeed(RTU)", "ReciveData success"}));
    EXPECT_EQ(LastLog().success, 1);
    // Seven bytes of header and data, plus two of CRC.
    EXPECT_EQ(LastLog().bytes.size(), 9u);
    // The frame ended after the 16 ms inter-byte limit, longer than t3.5 + 1: only 15 remain.
    EXPECT_EQ(clock.SleptMs(), 15);
}

// PrintTo gives gtest the case name, so failures show it instead of a byte dump.
struct BadReply {
    const char* name;
    std::vector<uint8_t> reply;
    int32_t result;
    std::string log;
    friend void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }
};

class RtuBadReply : public LinkOnFakeLine, public ::testing::WithParamInterface<BadReply> {};

// Each case answers a read of two registers from node 1, so the expected length is 3 + 4 + 2 = 9
// bytes.
TEST_P(RtuBadReply, GivesItsResultAndSentence) {
    Open(kRtu19200);
    port->Feed(GetParam().reply);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 2)), GetParam().result);
    EXPECT_EQ(LastLog().text, GetParam().log);
    EXPECT_EQ(LastLog().success, 0);
    // Every failed check keeps the line quiet for t3.5 + 1 (3 ms at 19200).
    EXPECT_EQ(clock.SleptMs(), 3);
}

// The log states the expected CRC in decimal, so the test computes it with Crc16 over the
// uncorrupted bytes.
std::string CrcText(const std::vector<uint8_t>& bytes) {
    return std::to_string(Crc16(bytes.data(), bytes.size()));
}

// The echo and the reply are fed back to back, so they arrive as one unbroken run of bytes.
std::vector<uint8_t> EchoAndReply() {
    std::vector<uint8_t> line = WithCrc({0x01, 0x03, 0x10, 0x00, 0x00, 0x02});
    const std::vector<uint8_t> reply = WithCrc({0x01, 0x03, 0x04, 0, 1, 0, 2});
    line.insert(line.end(), reply.begin(), reply.end());
    return line;
}

// Flipping every bit of the last byte always changes the CRC.
std::vector<uint8_t> CorruptCrc(std::vector<uint8_t> frame) {
    frame.back() ^= 0xFF;
    return frame;
}

// The case names fix the order of checks. The address fails even when the CRC is good, and an
// exception code is returned even when the CRC is bad. A byte count of 3, or of 6 (11 bytes in
// all), is rejected against the 4 data bytes asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtuBadReply,
    ::testing::Values(
        BadReply{"OtherAddressEvenWithGoodCrc", WithCrc({0x02, 0x03, 0x04, 0, 1, 0, 2}),
                 result::kWrongAddress,
                 "ReciveData, reply workstation number [2] is not same as the request [1]"},
        BadReply{"ExceptionEvenWithBadCrc",
                 {0x01, 0x83, 0x02, 0x00, 0x00},
                 0x02,
                 "ReciveData, command is[131] ,return  error, error reason [2]"},
        BadReply{"WrongFunction", WithCrc({0x01, 0x04, 0x04, 0, 1, 0, 2}), result::kWrongFunction,
                 "ReciveData, reply command [4] is not same as the request [3]"},
        BadReply{"BadCrc", CorruptCrc(WithCrc({0x01, 0x03, 0x04, 0, 1, 0, 2})), result::kChecksum,
                 "ReciveData(RIU), CRC check should be [" +
                     CrcText({0x01, 0x03, 0x04, 0, 1, 0, 2}) + "], not passed"},
        BadReply{"TooShortForCrc",
                 {0x01, 0x03},
                 result::kChecksum,
                 "ReciveData(RIU), Total Num is [2], less than CRC number [2]"},
        // Exception code 0 would read as success, 0x8C as a silently deleted task.
        BadReply{"ExceptionCodeZero",
                 {0x01, 0x83, 0x00},
                 result::kFormat,
                 "ReciveData, command is[131] ,return  error, error reason [0]"},
        BadReply{"ExceptionCodeOfTheEngine",
                 {0x01, 0x83, 0x8C},
                 result::kFormat,
                 "ReciveData, command is[131] ,return  error, error reason [140]"},
        // Two registers asked, one given: the second would be read from the CRC.
        BadReply{"FewerRegistersThanAsked", WithCrc({0x01, 0x03, 0x02, 0x00, 0x07}),
                 result::kTooShort, "ReciveData, reply length [7] is less than expected [9]"},
        // A late reply glued to this one, or a drive's extra bytes.
        BadReply{"MoreRegistersThanAsked", WithCrc({0x01, 0x03, 0x06, 0, 1, 0, 2, 0, 3}),
                 result::kTooLong, "ReciveData, reply length [11] is more than expected [9]"},
        BadReply{"ByteCountNotTheOneAsked", WithCrc({0x01, 0x03, 0x03, 0, 1, 0, 2}),
                 result::kFormat, "ReciveData, reply byte count [3] is not the [4] requested"},
        // An RS-485 adapter that echoes: the request itself is a well-formed frame.
        BadReply{"EchoOfTheRequest", WithCrc({0x01, 0x03, 0x10, 0x00, 0x00, 0x02}), result::kFormat,
                 "ReciveData, reply is the echo of the request, set [去除回显] for an adapter that "
                 "echoes"},
        // The drive answers within the inter-byte limit of the echo: one frame on the line.
        BadReply{"EchoGluedToTheReply", EchoAndReply(), result::kFormat,
                 "ReciveData, reply is the echo of the request, set [去除回显] for an adapter that "
                 "echoes"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AsciiCase {
    const char* name;
    std::string reply;
    int32_t result;
    std::string log;
    friend void PrintTo(const AsciiCase& c, std::ostream* os) { *os << c.name; }
};

class AsciiReply : public LinkOnFakeLine, public ::testing::WithParamInterface<AsciiCase> {};

// Each ASCII case reads one register from node 1.
TEST_P(AsciiReply, GivesItsResultAndSentence) {
    Open(kAscii7);
    port->Feed(GetParam().reply);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), GetParam().result);
    EXPECT_EQ(LastLog().text, GetParam().log);
}

// In the valid frame the bytes 01 03 02 AB CD sum to 0x17E. Its low byte 0x7E negates to 0x82, the
// 130 named in the BadLrc sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiReply,
    ::testing::Values(
        AsciiCase{"LowercaseIsAccepted", ":010302abcd82\r\n", result::kOk, "ReciveData success"},
        AsciiCase{"NoiseBeforeColonIsSkipped", "\x7f\x7fxx:010302ABCD82\r\n", result::kOk,
                  "ReciveData success"},
        AsciiCase{"OddDigitCount", ":0103020\r\n", result::kFormat,
                  "ReciveData, [0x0D] is not received in the begin of one byte"},
        AsciiCase{"EndCharFirst", ":\r\n", result::kFormat,
                  "ReciveData, first char is end char[0x0D]"},
        AsciiCase{"BadLrc", ":010302ABCD00\r\n", result::kChecksum,
                  "ReciveData(ASCII), LRC check should be [130], not passed"},
        AsciiCase{"OnlyOneByte", ":01\r\n", result::kWrongFunction,
                  "ReciveData, reply command [0] is not same as the request [3]"},
        AsciiCase{"StallAfterColon", ":0103", result::kTimeout,
                  "ReciveData, Wait for [2] word return timeout"},
        AsciiCase{"NoColonOnlyNoise", "abc", result::kFormat,
                  "ReciveData, wait for ':', return error char [99]"},
        AsciiCase{"SilentDrive", "", result::kTimeout, "ReciveData, Wait for ':' return timeout"}),
    [](const auto& info) { return std::string(info.param.name); });

// The CR arrives, but the next character comes only after 1000 ms and is not LF.
TEST_F(FrameCodec, AsciiCrNotFollowedByLfWithinTheLimit) {
    Open(kAscii7);
    port->Feed(":010302ABCD82\r");
    port->Feed("x", 1000);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kFormat);
    EXPECT_EQ(LastLog().text, "ReciveData, When received [0x0D] the following is not [0x0A]");
}

// After ':' and some digits, '?' (63) comes late. It is reported as an illegal character, not as a
// timeout.
TEST_F(FrameCodec, AsciiIllegalCharacterAfterTheLimit) {
    Open(kAscii7);
    port->Feed(":0103");
    port->Feed("?", 1000);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kFormat);
    EXPECT_EQ(LastLog().text, "ReciveData, after ':' have received illegal char [63]");
}

TEST_F(FrameCodec, ReplyOfMoreThanAThousandBytesIsTooLong) {
    Open(kRtu19200);
    std::vector<uint8_t> flood(1001, 0x01);
    // The last byte 0xF0 shows in the log as -16, printed as a signed char.
    flood.back() = 0xF0;
    port->Feed(flood);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kTooLong);
    EXPECT_EQ(LastLog().text,
              "ReciveData(RTU), have exceed max num [1000], but still have data [-16]");

    Open(kAscii7);
    // 2001 hex digits exceed the 2000 that encode 1000 bytes; '1' is logged as 49.
    port->Feed(":" + std::string(2001, '1'));
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kTooLong);
    EXPECT_EQ(LastLog().text,
              "ReciveData(ASCII), have exceed max num [1000], but still have data [49]");
}

TEST_F(FrameCodec, SilentDriveCountsTimeoutsAndAnyFirstByteResetsThem) {
    Open(kRtu19200);
    EXPECT_EQ(link->Exchange(ReadOf(7, 0x1000, 1)), result::kTimeout);
    EXPECT_EQ(port->ReadTimeouts().back(), 500);
    EXPECT_EQ(LastLog().text, "ReciveData, Wait for first byte return timeout");
    EXPECT_EQ(link->Exchange(ReadOf(7, 0x1000, 1)), result::kTimeout);
    // The no-reply count is kept per node, so node 8 stays at zero.
    EXPECT_EQ(noReply.Get(7), 2);
    EXPECT_EQ(noReply.Get(8), 0);

    // A first byte, then silence; it comes after the line was quiet for the late-reply guard.
    port->Feed(std::vector<uint8_t>{0x07}, 600);
    // A single byte makes no valid frame, so only a non-timeout result is required; the first byte
    // alone resets the count.
    EXPECT_NE(link->Exchange(ReadOf(7, 0x1000, 1)), result::kTimeout);
    EXPECT_EQ(noReply.Get(7), 0);
}

TEST_F(FrameCodec, InterByteLimitShortensForEveryFourteenthByte) {
    Open({.BaudIndex = 2});  // 9600: limit 32, t3.5 + 1 = 5
    port->Feed(std::vector<uint8_t>(30, 0x01));
    link->Exchange(ReadOf(1, 0x1000, 1));
    const std::vector<int>& waits = port->ReadTimeouts();
    ASSERT_EQ(waits.size(), 31u);  // first byte, 29 more, and the wait that ends the frame
    EXPECT_EQ(waits[0], 500);
    for (size_t i = 1; i < waits.size(); ++i) {
        const size_t byteNumber = i + 1;
        // Byte numbers 14 and 28 wait only t3.5 + 1 (5 ms); every other byte waits the 32 ms
        // limit.
        EXPECT_EQ(waits[i], byteNumber % 14 == 0 ? 5 : 32) << "byte " << byteNumber;
    }
}

TEST_F(FrameCodec, UnpluggedAdapterFailsWithoutHanging) {
    Open(kRtu19200);
    // Both the write and the read fail, and each logs errno in hex (EIO is 0x5).
    port->Unplug(EIO);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kWriteCall);
    EXPECT_EQ(LastLog().text, "SendData, writefile failure(RTU), errReason[0x5]");
    EXPECT_EQ(link->Receive(), result::kReadWait);
    EXPECT_EQ(LastLog().text, "ReciveData, Wait for first byte return failure, errReason[0x5]");

    Open(kAscii7);
    port->Unplug(ENODEV);
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kWriteCall);
    // ENODEV shows as 0x13. In ASCII the failure is reported at the ':' that starts the frame.
    EXPECT_EQ(LastLog().text, "SendData,write ':' failure(ASCII), errReason[0x13]");
}

TEST_F(FrameCodec, ClosedPortIsAnInternalError) {
    Open(kRtu19200);
    // Once closed, both directions report an internal error rather than a line failure.
    port->Close();
    EXPECT_EQ(link->Send(), result::kInternal);
    EXPECT_EQ(link->Receive(), result::kInternal);
}

TEST_F(FrameCodec, StopFlagEndsTheReceive) {
    Open(kRtu19200);
    port->Feed(WithCrc({0x01, 0x03, 0x02, 0x00, 0x01}));
    // The stop flag wins even though a whole reply is waiting on the port.
    stop = true;
    EXPECT_EQ(link->Exchange(ReadOf(1, 0x1000, 1)), result::kStopped);
}

TEST_F(FrameCodec, ListenModeLogsFramesOfAnyNodeAndIgnoresSilence) {
    Open({.WorkMode = kWorkModeListen});
    // In listen mode silence is normal, so it logs nothing.
    EXPECT_EQ(link->Receive(), result::kTimeout);
    EXPECT_TRUE(logs.empty());
    port->Feed(WithCrc({0x09, 0x06, 0x10, 0x00, 0x00, 0x01}));
    EXPECT_EQ(link->Receive(), result::kOk);
    EXPECT_EQ(LastLog().text, "ReciveData success");
    EXPECT_EQ(LastLog().node, kListenLogNode);
    EXPECT_EQ(LastLog().category, kListenLogCategory);
    // A listening link never holds the line quiet after a frame.
    EXPECT_EQ(clock.SleptMs(), 0);
}

TEST_F(FrameCodec, LogCarriesNodeAndCategoryOfTheTransaction) {
    Open(kRtu19200);
    Transaction request = ReadOf(4, 0x1001, 1);
    // The log takes node and category from the transaction, whatever the outcome.
    request.category = 3;
    link->Exchange(request);
    EXPECT_EQ(LastLog().node, 4);
    EXPECT_EQ(LastLog().category, 3);
}

TEST_F(FrameCodec, BroadcastIsNotAnswered) {
    Open(kRtu19200);
    const Transaction broadcast{.node = 0, .startRegister = 0x1000, .function = 6, .value = 5};
    EXPECT_EQ(link->Exchange(broadcast), result::kOk);
    // A node-0 write expects no answer, so no read is attempted; only the 3 ms quiet follows.
    EXPECT_TRUE(port->ReadTimeouts().empty());
    EXPECT_EQ(clock.SleptMs(), 3);
}

// An adapter that hands back what it sends: with the echo removed, exactly the characters
// sent are read and dropped before the reply; without, the echo of a read is never data.
TEST_F(FrameCodec, EchoIsDroppedWhenTheAdapterEchoes) {
    const Transaction read = ReadOf(1, 0x1000, 2);
    const std::vector<uint8_t> request = WithCrc({0x01, 0x03, 0x10, 0x00, 0x00, 0x02});
    const std::vector<uint8_t> reply = WithCrc({0x01, 0x03, 0x04, 0x00, 0x0A, 0x12, 0x34});

    Open({.EchoMode = kEchoRemoved});
    // The adapter's echo is fed ahead of the drive's reply.
    port->Feed(request);
    port->Feed(reply);
    EXPECT_EQ(link->Exchange(read), result::kOk);
    EXPECT_EQ(link->Register(1), 0x1234);

    Open({.ByteMode = 1, .EchoMode = kEchoRemoved});
    // The echo's LRC is the two's complement of 0x16 (01+03+10+00+00+02), which is 0xEA.
    port->Feed(":010310000002EA\r\n");
    port->Feed(AsciiFrame({0x01, 0x03, 0x04, 0x00, 0x0A, 0x12, 0x34}));
    EXPECT_EQ(link->Exchange(read), result::kOk);
    EXPECT_EQ(link->Register(0), 10);

    // Turned on for an adapter that does not echo: the reply is not what was sent.
    Open({.EchoMode = kEchoRemoved});
    port->Feed(reply);
    EXPECT_EQ(link->Exchange(read), result::kFormat);
    // The first two bytes match, but the third is 0x04 where 0x10 was sent. The position is
    // counted from 1.
    EXPECT_EQ(LastLog().text, "ReciveData, echo byte [3] is [4], not the [16] sent");
}

// A reply that comes after the first-byte limit belongs to the request that timed out: it is
// dropped before the next request to that node, never taken as its reply.
TEST_F(FrameCodec, LateReplyIsDroppedBeforeTheNextRequestToTheNode) {
    Open(kRtu19200);
    const Transaction first = ReadOf(2, 0x2000, 1);
    // The reply comes 700 ms in, after the 500 ms first-byte limit, so the exchange times out.
    port->Feed(WithCrc({0x02, 0x03, 0x02, 0x10, 0x00}), 700);
    EXPECT_EQ(link->Exchange(first), result::kTimeout);
    // The next request's own reply comes once the line has been quiet.
    port->Feed(WithCrc({0x02, 0x03, 0x02, 0x00, 0x07}), 600);
    EXPECT_EQ(link->Exchange(first), result::kOk);
    EXPECT_EQ(link->Register(0), 7);
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "ReciveData, dropped [7] late bytes before the request to [2]"),
              texts.end());

    // An exception is a whole answer: the next request goes at once, and its reply, already
    // on its way, is its own.
    Open(kRtu19200);
    port->Feed(WithCrc({0x02, 0x83, 0x13}));
    // Exception code 0x13 comes back as kLocked. No late-reply wait follows, because the drive has
    // already answered.
    EXPECT_EQ(link->Exchange(first), result::kLocked);
    port->Feed(WithCrc({0x02, 0x03, 0x02, 0x00, 0x07}));
    EXPECT_EQ(link->Exchange(first), result::kOk);
}

}  // namespace

}  // namespace vantaro
