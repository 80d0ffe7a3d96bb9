/*
 * Tests password entry: CutPasswordText trims the typed text and CheckPasswordText turns it into a
 * verdict holding either a password or a refusal message. The scripted dialog shows each refusal
 * and asks again until an entry is accepted or its answers run out.
 */
#include <gtest/gtest.h>

#include "params/password_entry.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

// The refusal is empty text when the entry is accepted.
struct Entry {
    const char* typed;
    std::optional<uint16_t> password;
    const char* refusal;
};

class PasswordEntry : public ::testing::TestWithParam<Entry> {};

TEST_P(PasswordEntry, DialogAcceptsOnlyNumbersUpTo65535) {
    const PasswordVerdict verdict = CheckPasswordText(CutPasswordText(GetParam().typed));
    EXPECT_EQ(verdict.password, GetParam().password);
    EXPECT_EQ(verdict.refusal, GetParam().refusal);
}

// "123456" yields 12345, so the cut keeps five characters before the check. Empty text is accepted
// as 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, PasswordEntry,
    ::testing::Values(Entry{"65535", 65535, ""}, Entry{"", 0, ""}, Entry{"00042", 42, ""},
                      Entry{"65536", std::nullopt, "输入密码大于65535, 请重新输入"},
                      Entry{"99999", std::nullopt, "输入密码大于65535, 请重新输入"},
                      Entry{"12a45", std::nullopt, "输入有非法字符, 请重新输入"},
                      Entry{"-1", std::nullopt, "输入有非法字符, 请重新输入"},
                      Entry{"123456", 12345, ""}));

// "655351" is cut to "65535" and accepted after the two refusals. A further ask with no queued
// answer returns nullopt.
TEST(PasswordDialog, RefusedEntriesAreEmptiedAndTheNextOneIsTaken) {
    ScriptedUi ui;
    ui.AnswerPassword("6553a");
    ui.AnswerPassword("65536");
    ui.AnswerPassword("655351");
    EXPECT_EQ(ui.askPassword(), 65535);
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"输入有非法字符, 请重新输入",
                                                       "输入密码大于65535, 请重新输入"}));
    EXPECT_EQ(ui.askPassword(), std::nullopt);
}

}  // namespace

}  // namespace vantaro
