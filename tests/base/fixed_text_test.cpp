/*
 * Checks that FitFixedText trims text to a GBK byte limit, 99 by default, without ever splitting a
 * two-byte character.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"

namespace vantaro {

namespace {

TEST(FixedText, KeepsAtMost99GbkBytes) {
    EXPECT_EQ(FitFixedText(std::string(120, 'A')), std::string(99, 'A'));
    EXPECT_EQ(FitFixedText("短文本"), "短文本");
}

TEST(FixedText, NeverCutsACharacterInHalf) {
    std::string wide;
    for (int i = 0; i < 60; ++i)
        wide += "变";  // two GBK bytes each
    std::string kept;
    for (int i = 0; i < 49; ++i)
        kept += "变";
    EXPECT_EQ(FitFixedText(wide), kept);
    EXPECT_EQ(FitFixedText("A" + wide), "A" + kept);              // 1 + 98 bytes
    // kept.substr(3) drops one character, three bytes in the UTF-8 source, because 2 + 98 would be
    // 100 and exceed 99.
    EXPECT_EQ(FitFixedText("AB" + wide), "AB" + kept.substr(3));  // 2 + 96 bytes
}

TEST(FixedText, CountsCharactersGbkCannotHoldAsTwoBytes) {
    EXPECT_EQ(FitFixedText("😀😀", 3), "😀");
}

}  // namespace

}  // namespace vantaro
