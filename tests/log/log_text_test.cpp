/*
 * Tests how LogRing stores a frame and how the text formatters render the stored LogRecord. Every
 * case goes through Stored, which puts the frame into a fresh ring with a fixed time string and
 * reads the record back. That way the checks cover the ring's truncation and password hiding as
 * well as the formatting. BytesText and FileLine wrap the fixed-size buffers the formatters fill.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "log/log_ring.h"
#include "log/log_text.h"

namespace vantaro {

namespace {

// The record the ring makes of a frame.
LogRecord Stored(const std::vector<uint8_t>& frame, const char* message = "SendData") {
    LogRing ring;
    LogStored where;
    // Store reports in where the slot it used, and RecordAt reads that slot back; both must
    // succeed for the returned record to mean anything.
    EXPECT_TRUE(ring.Store("2026-01-02 03:04:05 006", message, frame.data(),
                           static_cast<int32_t>(frame.size()), where));
    LogRecord record;
    EXPECT_TRUE(ring.RecordAt(where.index, record));
    return record;
}

std::string BytesText(const LogRecord& record) {
    char text[kLogBytesTextSize];
    FormatLogBytes(record, text);
    return text;
}

std::string FileLine(const LogRecord& record) {
    char line[kLogFileLineSize];
    // The string takes exactly the returned length, so the trailing newline is included and
    // nothing past it is read.
    const std::size_t length = FormatLogFileLine(record, line);
    return std::string(line, length);
}

TEST(LogText, FileLineIsTimeMessageAndBytesSeparatedByTwoTabs) {
    const LogRecord record =
        Stored({0x01, 0x03, 0x02, 0x00, 0x07, 0xF9, 0x86}, "ReciveData success");
    EXPECT_EQ(FileLine(record),
              "2026-01-02 03:04:05 006\t\tReciveData success\t\t01 03 02 00 07 F9 86 \n");
}

TEST(LogText, RecordWithoutBytesHasEmptyByteText) {
    const LogRecord record = Stored({}, "ReciveData, Wait for first byte return timeout");
    EXPECT_EQ(BytesText(record), "");
    EXPECT_EQ(FileLine(record),
              "2026-01-02 03:04:05 006\t\tReciveData, Wait for first byte return timeout\t\t\n");
}

// The ring keeps all 80 bytes, but the byte text stops after 66 of them, each as two hex digits
// and a space.
TEST(LogText, EightyByteFrameShowsItsFirstSixtySixBytes) {
    std::vector<uint8_t> frame(80);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i);
    const LogRecord record = Stored(frame);
    EXPECT_EQ(record.frameLength, 80u);
    std::string expected;
    char hex[4];
    for (int i = 0; i < 66; ++i) {
        std::snprintf(hex, sizeof hex, "%02X ", i);
        expected += hex;
    }
    EXPECT_EQ(BytesText(record), expected);
    EXPECT_EQ(FileLine(record), "2026-01-02 03:04:05 006\t\tSendData\t\t" + expected + "\n");
}

// A 300-byte frame is kept as 102 bytes and a 150-character message as 99, so frameLength may
// exceed the 66 bytes the text shows.
TEST(LogText, RingKeepsAtMost102BytesAnd99MessageBytes) {
    const std::vector<uint8_t> frame(300, 0xAB);
    const std::string longMessage(150, 'x');
    const LogRecord record = Stored(frame, longMessage.c_str());
    EXPECT_EQ(record.frameLength, 102u);
    EXPECT_EQ(std::string(record.message), std::string(99, 'x'));
}

TEST(LogText, MessageIsNotCutInsideACharacter) {
    // 98 ASCII bytes and a three-byte character: the character does not fit in 99.
    const std::string message = std::string(98, 'a') + "断";
    const LogRecord record = Stored({}, message.c_str());
    EXPECT_EQ(std::string(record.message), std::string(98, 'a'));
}

// One masking case: the gtest name, the frame, and the exact byte text expected. PrintTo makes
// failure output show only the name.
struct MaskCase {
    const char* name;
    std::vector<uint8_t> frame;
    const char* shown;
    friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
};

class PasswordMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(PasswordMask, PasswordAndEveryByteAfterItAreHidden) {
    const LogRecord record = Stored(GetParam().frame);
    EXPECT_EQ(BytesText(record), GetParam().shown);
    const std::string line = FileLine(record);
    // The masked byte text must also appear unchanged inside the file line.
    EXPECT_NE(line.find(GetParam().shown), std::string::npos) << line;
}

// A write (function 06) to register 40 00 hides every byte from the value on, including the
// checksum and any extra trailing byte, however short the frame is. A read of that register, a
// write to 40 01 and an exception reply are shown in full.
INSTANTIATE_TEST_SUITE_P(
    Frames, PasswordMask,
    ::testing::Values(
        MaskCase{"RtuWrite",
                 {0x01, 0x06, 0x40, 0x00, 0x12, 0x34, 0xC1, 0xC2},
                 "01 06 40 00 ** ** ** ** "},
        MaskCase{"AsciiWrite", {0x07, 0x06, 0x40, 0x00, 0x00, 0x63, 0x50}, "07 06 40 00 ** ** ** "},
        MaskCase{"CutAfterTheHighByte", {0x01, 0x06, 0x40, 0x00, 0x12}, "01 06 40 00 ** "},
        MaskCase{"OverLongEcho",
                 {0x01, 0x06, 0x40, 0x00, 0x12, 0x34, 0xC1, 0xC2, 0x55},
                 "01 06 40 00 ** ** ** ** ** "},
        MaskCase{"ReadOfPasswordRegister",
                 {0x01, 0x03, 0x40, 0x00, 0x00, 0x01, 0x91, 0xCA},
                 "01 03 40 00 00 01 91 CA "},
        MaskCase{"WriteOfLockRegister",
                 {0x01, 0x06, 0x40, 0x01, 0x55, 0xAA, 0x00, 0x00},
                 "01 06 40 01 55 AA 00 00 "},
        MaskCase{"ExceptionReply", {0x01, 0x86, 0x10, 0x00, 0x00}, "01 86 10 00 00 "}),
    [](const auto& info) { return info.param.name; });

TEST(LogText, PasswordIsNotKeptInTheRing) {
    // Hiding happens when the ring stores the frame, not only when it is printed: the value and
    // checksum bytes, frame[4] to frame[7], are zero in the record.
    const LogRecord record = Stored({0x01, 0x06, 0x40, 0x00, 0x12, 0x34, 0xC1, 0xC2});
    EXPECT_TRUE(record.passwordHidden);
    EXPECT_EQ(std::vector<uint8_t>(record.frame + 4, record.frame + 8),
              (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(LogText, TimeIsLocalWithMilliseconds) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 4;
    local.tm_mday = 1;
    local.tm_hour = 8;
    local.tm_min = 9;
    local.tm_sec = 10;
    // tm_isdst -1 lets mktime decide daylight saving, so the formatted local time gives back the
    // same fields. tm_mon 4 is May because months count from 0, and the 7 ms is printed as three
    // digits.
    local.tm_isdst = -1;
    const auto when =
        std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(7);
    char text[kLogTimeSize];
    FormatLogTime(when, text);
    EXPECT_STREQ(text, "2026-05-01 08:09:10 007");
}

}  // namespace

}  // namespace vantaro
