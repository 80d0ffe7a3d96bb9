/*
 * Checks CRC-16 and LRC against fixed inputs, including empty input.
 */
#include <gtest/gtest.h>

#include "comm/checksum.h"

namespace vantaro {

TEST(Checksum, KnownAnswers) {
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc16(digits, sizeof digits), 0x4B37);
    EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
    EXPECT_EQ(Lrc(nullptr, 0), 0);
    const uint8_t sumsToZero[] = {0x80, 0x80};
    EXPECT_EQ(Lrc(sumsToZero, 2), 0);
    const uint8_t request[] = {0x01, 0x03, 0x10, 0x00, 0x00, 0x10};
    EXPECT_EQ(Crc16(request, 6), 0xC640);
    // LRC negates the byte sum: 0x01+0x03+0x10+0x10 = 0x24, and 0x100 - 0x24 = 0xDC.
    EXPECT_EQ(Lrc(request, 6), 0xDC);
}

}  // namespace vantaro
