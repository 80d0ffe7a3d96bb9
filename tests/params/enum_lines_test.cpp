/*
 * Table-driven checks of two helpers over enumeration description lines. EnumLineOf gives the
 * index of the first line whose leading number equals a value, or -1 when none does. EnumLinesTip
 * joins the lines with newlines, putting a filled marker before the line holding the marked value
 * and a hollow one before the rest.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "params/enum_lines.h"

namespace vantaro {

namespace {

using EnumLinesList = std::vector<std::string>;

// One lookup: the lines, the value looked for and the expected index, which is -1 when no line
// matches.
struct LineCase {
    EnumLinesList lines;
    int32_t value;
    int line;
};

class EnumLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(EnumLine, IsTheFirstLineThatStartsWithTheValue) {
    EXPECT_EQ(EnumLineOf(GetParam().lines, GetParam().value), GetParam().line);
}

// The first match wins over a duplicate, a leading space and a negative value still match, a
// full-width colon does not count as a match, and an empty list gives -1.
INSTANTIATE_TEST_SUITE_P(Values, EnumLine,
                         ::testing::Values(LineCase{{"0:停止", "1:正转", "2:反转"}, 1, 1},
                                           LineCase{{"0:停止", "1:正转", "1:重复"}, 1, 1},
                                           LineCase{{" 12:间隔", "-1:反向"}, 12, 0},
                                           LineCase{{" 12:间隔", "-1:反向"}, -1, 1},
                                           // Read as 0 by the editor, but no line of value 0.
                                           LineCase{{"个位:频率源", "0:关闭"}, 0, 1},
                                           LineCase{{"0：全角", "5"}, 0, -1},
                                           LineCase{{"0:停止"}, 3, -1}, LineCase{{}, 0, -1}));

// One tip: a marked value that is absent or matches no line leaves every marker hollow, and no
// lines give empty text.
struct TipCase {
    EnumLinesList lines;
    std::optional<int32_t> marked;
    std::string tip;
};

class EnumTip : public ::testing::TestWithParam<TipCase> {};

TEST_P(EnumTip, ListsTheLinesWithTheValueMarked) {
    EXPECT_EQ(EnumLinesTip(GetParam().lines, GetParam().marked), GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(Tips, EnumTip,
                         ::testing::Values(TipCase{{"0:停止", "1:正转"}, 1, "○ 0:停止\n● 1:正转"},
                                           TipCase{{"0:停止", "1:正转"}, 0, "● 0:停止\n○ 1:正转"},
                                           TipCase{{"0:停止", "1:正转"}, 7, "○ 0:停止\n○ 1:正转"},
                                           TipCase{{"0:停止"}, std::nullopt, "○ 0:停止"},
                                           TipCase{{}, 0, ""}));

}  // namespace

}  // namespace vantaro
