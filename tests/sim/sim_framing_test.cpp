// The simulator's own request framing and reply encoding, and the shared checksums it uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/checksum.h"
#include "sim/ascii_request_framer.h"
#include "sim/rtu_request_framer.h"

namespace vantaro::sim {

namespace {

using Bytes = std::vector<uint8_t>;

// The request for 16 registers at 0x1000 of node 1.
const Bytes kRead16 = {0x01, 0x03, 0x10, 0x00, 0x00, 0x10};
// The RTU form appends the CRC of kRead16, 0xC640, low byte first: 0x40 and then 0xC6.
const Bytes kRead16Rtu = {0x01, 0x03, 0x10, 0x00, 0x00, 0x10, 0x40, 0xC6};
// The ASCII form is a colon, two upper-case hex digits per byte, the LRC and CR LF. The LRC 0xDC
// is the two's complement of the byte sum: 0x01 + 0x03 + 0x10 + 0x10 = 0x24, and 0x100 - 0x24 =
// 0xDC.
const std::string kRead16Ascii = ":010310000010DC\r\n";

// Feeds the characters one by one; every completed request in order.
std::vector<Bytes> Feed(RequestFramer& framer, const Bytes& line) {
    std::vector<Bytes> frames;
    for (const uint8_t ch : line) {
        // Frame is read as soon as Take reports a completed request, before the next character is
        // fed in.
        if (framer.Take(ch)) frames.push_back(framer.Frame());
    }
    return frames;
}

Bytes Chars(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SimChecksumTest, SharedChecksumsGiveTheKnownAnswers) {
    const std::string check = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(check.data());
    // "123456789" is the usual check string for CRCs, and 0x4B37 is its known answer for the
    // Modbus CRC-16, which starts from 0xFFFF.
    EXPECT_EQ(Crc16(bytes, check.size()), 0x4B37);
    EXPECT_EQ(Crc16(kRead16.data(), kRead16.size()), 0xC640);
    // With no bytes, the CRC stays at its initial value 0xFFFF.
    EXPECT_EQ(Crc16(bytes, 0), 0xFFFF);
    EXPECT_EQ(Lrc(kRead16.data(), kRead16.size()), 0xDC);
    // 0x80 + 0x80 = 0x100, which leaves 0 in the low byte, and the negation of 0 is 0. The LRC
    // wraps to zero rather than 0x100.
    const Bytes sumsToZero = {0x80, 0x80};
    EXPECT_EQ(Lrc(sumsToZero.data(), sumsToZero.size()), 0x00);
}

TEST(SimReplyEncodingTest, EncodesTheKnownFrames) {
    EXPECT_EQ(RtuLineBytes(kRead16, false), kRead16Rtu);
    EXPECT_EQ(AsciiLineBytes(kRead16, false), Chars(kRead16Ascii));
}

TEST(SimReplyEncodingTest, CorruptedChecksumNoLongerMatches) {
    // With true the checksum is corrupted, so each framer must drop the whole line and yield no
    // request.
    EXPECT_NE(RtuLineBytes(kRead16, true), kRead16Rtu);
    EXPECT_NE(AsciiLineBytes(kRead16, true), Chars(kRead16Ascii));
    RtuRequestFramer rtu;
    EXPECT_TRUE(Feed(rtu, RtuLineBytes(kRead16, true)).empty());
    AsciiRequestFramer ascii(false);
    EXPECT_TRUE(Feed(ascii, AsciiLineBytes(kRead16, true)).empty());
}

TEST(RtuRequestFramerTest, TakesARequestByItsExpectedLength) {
    RtuRequestFramer framer;
    // All but the last CRC byte are fed. A function-3 request is eight bytes, so the framer keeps
    // waiting.
    const Bytes head(kRead16Rtu.begin(), kRead16Rtu.end() - 1);
    EXPECT_TRUE(Feed(framer, head).empty());
    EXPECT_TRUE(framer.HasPartialFrame());
    EXPECT_TRUE(framer.Take(kRead16Rtu.back()));
    EXPECT_EQ(framer.Frame(), kRead16);
    EXPECT_FALSE(framer.HasPartialFrame());
}

TEST(RtuRequestFramerTest, SplitsRequestsThatArriveTogether) {
    RtuRequestFramer framer;
    const Bytes write = {0x02, 0x06, 0x20, 0x00, 0xFB, 0x2E};
    // Both requests are eight bytes long, so the framer cuts the stream after each one with no
    // silence between them.
    const auto frames = Feed(framer, Join(kRead16Rtu, RtuLineBytes(write, false)));
    EXPECT_EQ(frames, (std::vector<Bytes>{kRead16, write}));
}

TEST(RtuRequestFramerTest, FindsARequestBehindNoise) {
    RtuRequestFramer framer;
    // The three noise bytes ahead of the request yield no frame of their own.
    const auto frames = Feed(framer, Join({0xFF, 0x00, 0x13}, kRead16Rtu));
    EXPECT_EQ(frames, std::vector<Bytes>{kRead16});
}

TEST(RtuRequestFramerTest, DropsARequestWithABadCrc) {
    RtuRequestFramer framer;
    Bytes bad = kRead16Rtu;
    // This flips the low bit of the count's high byte, so the CRC no longer matches. The framer
    // must drop that request and still take the next good one without a silence.
    bad[4] ^= 0x01;
    EXPECT_TRUE(Feed(framer, bad).empty());
    EXPECT_EQ(Feed(framer, kRead16Rtu), std::vector<Bytes>{kRead16});
}

TEST(RtuRequestFramerTest, SilenceDropsAPartialRequest) {
    RtuRequestFramer framer;
    Feed(framer, Bytes(kRead16Rtu.begin(), kRead16Rtu.begin() + 5));
    // OnSilence returns false when it discards a partial request that is not a valid frame. The
    // next request is then read from its start.
    EXPECT_FALSE(framer.OnSilence());
    EXPECT_EQ(Feed(framer, kRead16Rtu), std::vector<Bytes>{kRead16});
}

TEST(RtuRequestFramerTest, WriteMultipleIsAsLongAsItsByteCount) {
    RtuRequestFramer framer;
    // Function 0x10 carries a byte count (here 4) at offset 6, so its length is 7 header bytes + 4
    // data bytes + 2 CRC bytes = 13.
    const Bytes write = {0x01, 0x10, 0x00, 0x05, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02};
    EXPECT_EQ(Feed(framer, RtuLineBytes(write, false)), std::vector<Bytes>{write});
}

TEST(RtuRequestFramerTest, UnknownFunctionEndsWithTheSilence) {
    RtuRequestFramer framer;
    // The framer knows no length for function 0x2B, so only the silence ends the request. Frame
    // then holds the bytes without the CRC.
    const Bytes odd = {0x01, 0x2B, 0x0E, 0x01, 0x00};
    EXPECT_TRUE(Feed(framer, RtuLineBytes(odd, false)).empty());
    ASSERT_TRUE(framer.OnSilence());
    EXPECT_EQ(framer.Frame(), odd);
}

TEST(AsciiRequestFramerTest, TakesARequestAtCrLf) {
    AsciiRequestFramer framer(false);
    EXPECT_EQ(Feed(framer, Chars(kRead16Ascii)), std::vector<Bytes>{kRead16});
}

struct AsciiCase {
    const char* name;
    std::string line;
    bool taken;
};

// Each case feeds one line to a fresh framer; a taken line must give exactly kRead16.
class AsciiLineTest : public ::testing::TestWithParam<AsciiCase> {};

TEST_P(AsciiLineTest, TakesOnlyWellFormedRequests) {
    AsciiRequestFramer framer(false);
    const auto frames = Feed(framer, Chars(GetParam().line));
    EXPECT_EQ(frames.size(), GetParam().taken ? 1u : 0u);
    if (GetParam().taken) {
        EXPECT_EQ(frames.front(), kRead16);
    }
}

// In these cases, bytes before ':' are ignored and a second colon throws away the digits so far. A
// lone half byte, a CR without LF and a non-hex character each void the line, and a single byte is
// too short to count as a request.
INSTANTIATE_TEST_SUITE_P(
    Lines, AsciiLineTest,
    ::testing::Values(AsciiCase{"Lowercase", ":010310000010dc\r\n", true},
                      AsciiCase{"NoiseBeforeColon", "x\x7f\r\n:010310000010DC\r\n", true},
                      AsciiCase{"NewColonRestarts", ":0103:010310000010DC\r\n", true},
                      AsciiCase{"BadLrc", ":010310000010DD\r\n", false},
                      AsciiCase{"OddDigits", ":010310000010D\r\n", false},
                      AsciiCase{"NoLf", ":010310000010DC\rX", false},
                      AsciiCase{"IllegalChar", ":0103100G0010DC\r\n", false},
                      AsciiCase{"TooShort", ":01\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsciiRequestFramerTest, SevenBitLineIgnoresTheEighthBit) {
    // With true the framer masks off bit 7 of each character, so 0xBA is read as ':' (0x3A |
    // 0x80).
    AsciiRequestFramer framer(true);
    Bytes line = Chars(kRead16Ascii);
    for (uint8_t& ch : line)
        ch |= 0x80;
    EXPECT_EQ(Feed(framer, line), std::vector<Bytes>{kRead16});
}

}  // namespace

}  // namespace vantaro::sim
