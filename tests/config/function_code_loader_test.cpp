/*
 * Tests the function-code sheet loader and the FunctionCodeTable it fills. The loader reads group
 * headers and parameter rows, scales each default by the row's ratio, and parses absolute or
 * relative bounds. It collects description lines from multi-line cells and continuation rows. It
 * stops at the first bad cell with one message that names the sheet, row and column. Most cases
 * come from sheets of a test workbook. Rows a text sheet cannot express are built in memory with
 * CExcelSheet::AddRow and fed to LoadFunctionCodeRows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/excel_sheet.h"
#include "config/function_code_loader.h"
#include "config/function_code_table.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

const std::string kFunctionCodesWorkbook = std::string(CONFIG_FIXTURE_DIR) + "/function_codes.xls";
using Lines = std::vector<std::string>;

class FunctionCodeSheet : public testing::Test {
  protected:
    int Load(const std::string& sheet) {
        return LoadFunctionCodeSheet(kFunctionCodesWorkbook, sheet, *table_, ui_);
    }

    std::unique_ptr<FunctionCodeTable> table_ = std::make_unique<FunctionCodeTable>();
    ScriptedUi ui_;
};

TEST_F(FunctionCodeSheet, LoadsScaledDefaultsLevelsAndDescriptions) {
    ASSERT_EQ(Load("features"), 0);
    EXPECT_TRUE(ui_.Messages().empty());
    const FunctionCodeTable& t = *table_;
    EXPECT_EQ(t.GetDescription(0), "基本功能");
    ASSERT_EQ(t.GetCount(0), 8);
    EXPECT_EQ(t.GetAddress(0, 0), 256);
    EXPECT_EQ(t.GetSubCode(0, 6), 6);
    EXPECT_EQ(*t.GetName(0, 0), "加速时间");
    EXPECT_EQ(t.GetDefaultValue(0, 0), 1234);  // 12.34 at 100
    EXPECT_EQ(t.GetDefaultValue(0, 1), 28);    // 0.29 * 100 is 28.999999999999996
    EXPECT_EQ(t.GetDefaultValue(0, 2), 7);     // 7.9 at ratio 1
    EXPECT_EQ(t.GetMaxBound(0, 0)->value, 65535u);
    EXPECT_EQ(t.GetRatio(0, 0), 100);

    // The fault sheets show that the modify level, read level and value kind must each lie between
    // 0 and 2.
    EXPECT_EQ(t.GetModifyLevel(0, 7), 1);
    EXPECT_EQ(t.GetReadLevel(0, 7), 2);
    EXPECT_EQ(t.GetValueKind(0, 7), 0);
    EXPECT_EQ(*t.GetDescLines(0, 7), (Lines{"0:关闭", "1:打开", "2:自动"}));
    EXPECT_EQ(t.GetDescCount(0, 7), 3);

    // A header written "p1" names group 1.
    EXPECT_EQ(t.GetDescription(1), "辅助功能");
    EXPECT_EQ(t.GetCount(1), 1);
    EXPECT_EQ(t.GetValueKind(1, 0), 2);
    EXPECT_EQ(t.GetDefaultValue(1, 0), 171);
}

TEST_F(FunctionCodeSheet, NegativeMinimumMarksTheParameterSigned) {
    ASSERT_EQ(Load("features"), 0);
    const Bound* min = table_->GetMinBound(0, 3);
    EXPECT_EQ(min->relative, 0u);
    // The minimum is stored as a 32-bit pattern and reads back as -100 only when cast to int32_t.
    EXPECT_EQ(static_cast<int32_t>(min->value), -100);
    EXPECT_EQ(table_->GetRatio(0, 3), -10);
    EXPECT_EQ(table_->GetMaxBound(0, 3)->value, 100u);
}

TEST_F(FunctionCodeSheet, RelativeBoundsNameGroupAndSubCode) {
    ASSERT_EQ(Load("features"), 0);
    const Bound* max4 = table_->GetMaxBound(0, 4);
    // A relative bound holds the referenced group in the high 16 bits and the sub-code in the low
    // 16; 5 here means group 0, sub-code 5.
    EXPECT_EQ(max4->relative, 1u);
    EXPECT_EQ(max4->value, 5u);
    const Bound* max5 = table_->GetMaxBound(0, 5);  // "p1 . 02"
    EXPECT_EQ(max5->relative, 1u);
    EXPECT_EQ(max5->value, (1u << 16) + 2);
    EXPECT_EQ(table_->GetMinBound(0, 5)->value, 3u);
    // The group digit is hexadecimal, so F gives 15 << 16. As in the case above, spaces and a
    // lower-case p are accepted.
    EXPECT_EQ(table_->GetMaxBound(0, 6)->value, (15u << 16) + 1);  // "P0F.01"
}

TEST_F(FunctionCodeSheet, GroupTitlesKeep99GbkBytes) {
    ASSERT_EQ(Load("features"), 0);
    // Titles are cut to whole characters within 99 bytes: 49 two-byte characters take 98 bytes,
    // and a 50th would exceed the limit.
    EXPECT_EQ(table_->GetDescription(10), std::string(99, 'A'));
    std::string wide;
    for (int i = 0; i < 49; ++i)
        wide += "变";
    EXPECT_EQ(table_->GetDescription(11), wide);
}

TEST_F(FunctionCodeSheet, LineBeforeAnyGroupHeaderBelongsToP0) {
    ASSERT_EQ(Load("before_header"), 0);
    EXPECT_EQ(table_->GetCount(0), 1);
    EXPECT_EQ(*table_->GetName(0, 0), "前置参数");
    // The header that follows still opens group 1 for its own parameter.
    EXPECT_EQ(table_->GetCount(1), 1);
}

TEST_F(FunctionCodeSheet, AHundredParametersFillAGroup) {
    ASSERT_EQ(Load("hundred_in_group"), 0);
    // A group holds exactly 100 parameters, with sub-codes 0 to 99; the group_full fault shows
    // that a 101st is refused.
    EXPECT_EQ(table_->GetCount(0), 100);
    EXPECT_EQ(table_->GetSubCode(0, 99), 99);
    EXPECT_EQ(table_->GetCount(2), 1);
}

TEST_F(FunctionCodeSheet, MissingSheetNamesWorkbookAndSheet) {
    EXPECT_EQ(Load("no_such_sheet"), -1);
    EXPECT_EQ(ui_.Messages(), (Lines{"加载功能码参数文件失败,[" + kFunctionCodesWorkbook +
                                     "]的[no_such_sheet]页面不存在"}));
}

TEST_F(FunctionCodeSheet, MissingArgumentFailsSilently) {
    // Unlike a missing sheet, empty arguments give -1 without any message.
    EXPECT_EQ(LoadFunctionCodeSheet("", "features", *table_, ui_), -1);
    EXPECT_EQ(LoadFunctionCodeSheet(kFunctionCodesWorkbook, "", *table_, ui_), -1);
    EXPECT_TRUE(ui_.Messages().empty());
}

struct FaultCase {
    const char* sheet;
    const char* message;
};

class FunctionCodeFault : public testing::TestWithParam<FaultCase> {};

TEST_P(FunctionCodeFault, StopsWithItsMessage) {
    auto table = std::make_unique<FunctionCodeTable>();
    ScriptedUi ui;
    // Each fault sheet must stop the load with -1 and exactly the listed message.
    EXPECT_EQ(LoadFunctionCodeSheet(kFunctionCodesWorkbook, GetParam().sheet, *table, ui), -1);
    EXPECT_EQ(ui.Messages(), (Lines{GetParam().message}));
}

// The lambda at the end names each case after its sheet, so the sheet names must be valid test
// names and distinct.
INSTANTIATE_TEST_SUITE_P(
    Messages, FunctionCodeFault,
    testing::Values(
        FaultCase{"no_letter_p",
                  "加载[no_letter_p]页面的功能码参数文件失败,[2]行,[1]列,第一个字母应该是P"},
        FaultCase{"bad_group_digit",
                  "加载[bad_group_digit]页面的功能码参数文件失败,[2]行,[1]列,"
                  "第一个字母往后的字母应该在0~f范围内"},
        FaultCase{
            "empty_group_title",
            "加载[empty_group_title]页面的功能码的描述失败,功能码为[P3]族,功能码描述信息为空"},
        FaultCase{"wrong_group",
                  "加载[wrong_group]页面的功能码参数文件失败,[4]行,[1]列,功能码应该有'.',"
                  "但是没找到!!"},
        FaultCase{
            "no_point",
            "加载[no_point]页面的功能码参数文件失败,[4]行,[1]列,功能码应该有'.',但是没找到!!"},
        FaultCase{"empty_name",
                  "加载[empty_name]页面的功能码参数文件失败,[3]行,[2]列,获取的功能名称为空字符串"},
        FaultCase{"zero_ratio",
                  "加载[zero_ratio]页面的功能码参数文件失败,[3]行,[4]列,倍率值为[0],小于等于0"},
        FaultCase{"ratio_too_big",
                  "加载[ratio_too_big]页面的功能码参数文件失败,[3]行,[4]列,倍率值为[40000],"
                  "小于等于0"},
        FaultCase{"default_too_big",
                  "加载[default_too_big]页面的功能码参数文件失败,[3]行,[3]列,"
                  "默认值转化为整数后为[70000],超出了双字节所能够表达的范围"},
        FaultCase{"modify_level_3",
                  "加载[modify_level_3]页面的功能码参数文件失败,[3]行,[5]列,修改级别为[3]非法,"
                  "应该在0与[2]之间"},
        FaultCase{"read_level_5",
                  "加载[read_level_5]页面的功能码参数文件失败,[3]行,[6]列,读级别为[5]非法,"
                  "应该在0与[2]之间"},
        FaultCase{"value_kind_3",
                  "加载[value_kind_3]页面的功能码参数文件失败,[3]行,[7]列,读级别为[3]非法,"
                  "应该在0与[2]之间"},
        FaultCase{"min_bad_digit",
                  "加载[min_bad_digit]页面的功能码参数文件失败,[3]行,[8]列,最小值的第一个字母为P,"
                  "说明是相对值,但是接下来的功能码表达不正确"},
        FaultCase{"min_bad_reference",
                  "加载[min_bad_reference]页面的功能码参数文件失败,[3]行,[8]列,加载最小值配置信息,"
                  "最小值的第一个字母为P,说明是相对值,但是接下来的功能码表达不正确"},
        FaultCase{"min_too_small",
                  "加载[min_too_small]页面的功能码参数文件失败,[3]行,[8]列,加载最小值配置信息,"
                  "最小值转换成整数为[-40000],超出了双字节所能够表达的范围"},
        FaultCase{"max_too_big",
                  "加载[max_too_big]页面的功能码参数文件失败,[3]行,[9]列,加载最大值配置信息,"
                  "最大值转换成整数为[70000],超出了双字节所能够表达的范围"},
        FaultCase{"max_bad_reference",
                  "加载[max_bad_reference]页面的功能码参数文件失败,[3]行,[9]列,加载最大值配置信息,"
                  "最大值的第一个字母为P,说明是相对值,但是接下来的功能码表达不正确"},
        FaultCase{"max_bad_digit",
                  "加载[max_bad_digit]页面的功能码参数文件失败,[3]行,[9]列,加载最大值配置信息,"
                  "最大值的第一个字母为P,说明是相对值,但是接下来的功能码表达不正确"},
        FaultCase{"max_no_point",
                  "加载[max_no_point]页面的功能码参数文件失败,[3]行,[9]列,加载最大值配置信息,"
                  "最大值的第一个字母为P,说明是相对值,但是接下来的功能码表达不正确"},
        FaultCase{"empty_description",
                  "加载[empty_description]页面的功能码参数文件失败,[3]行,[10]列,"
                  "加载参数范围信息,但是该信息的字符串为空"},
        FaultCase{"empty_continuation",
                  "加载[empty_continuation]页面的功能码参数文件失败,[4]行,[10]列,"
                  "加载参数范围信息,但是该信息的字符串为空"},
        FaultCase{"group_full",
                  "加载[group_full]页面的功能码参数文件失败,添加[P0.100]的子功能码失败"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.sheet); });

// Sheets that a text sheet cannot express (cells of several lines) are built in memory.
class FunctionCodeRows : public testing::Test {
  protected:
    // The cells follow the columns the fault messages name: default 0, ratio 1, and levels, kind
    // and minimum all 0. The maximum goes in column 9 and the description in column 10.
    void AddParameter(const std::string& code, const std::string& max, const std::string& text) {
        sheet_.AddRow({"256", code, "名称", "0", "1", "0", "0", "0", "0", max, text});
    }

    CExcelSheet sheet_;
    std::unique_ptr<FunctionCodeTable> table_ = std::make_unique<FunctionCodeTable>();
    ScriptedUi ui_;
};

TEST_F(FunctionCodeRows, EveryNonEmptyLineOfADescriptionCellCounts) {
    sheet_.AddRow({"header"});
    // Blank lines inside the cell and a trailing carriage return are dropped, and the slash row
    // adds its own non-empty line.
    AddParameter("P0.00", "2", "0:关闭\n\n1:打开\r\n");
    // A row whose leading cells are all / continues the previous parameter's description.
    sheet_.AddRow({"/", "/", "/", "/", "/", "/", "/", "/", "/", "/", "\n2:自动"});
    ASSERT_EQ(LoadFunctionCodeRows(sheet_, "rows", *table_, ui_), 0);
    EXPECT_EQ(*table_->GetDescLines(0, 0), (Lines{"0:关闭", "1:打开", "2:自动"}));
}

TEST_F(FunctionCodeRows, RepeatedGroupHeaderKeepsBoundsWithTheirRecords) {
    sheet_.AddRow({"header"});
    sheet_.AddRow({"功能组", "P0", "基本功能"});
    AddParameter("P0.00", "10", "first");
    // Repeating the header for the same group must neither reset the group nor move bounds or
    // descriptions between the two records.
    sheet_.AddRow({"功能组", "P0", "基本功能"});
    AddParameter("P0.01", "20", "second");
    ASSERT_EQ(LoadFunctionCodeRows(sheet_, "rows", *table_, ui_), 0);
    ASSERT_EQ(table_->GetCount(0), 2);
    EXPECT_EQ(table_->GetMaxBound(0, 0)->value, 10u);
    EXPECT_EQ(table_->GetMaxBound(0, 1)->value, 20u);
    EXPECT_EQ(*table_->GetDescLines(0, 0), (Lines{"first"}));
    EXPECT_EQ(*table_->GetDescLines(0, 1), (Lines{"second"}));
}

TEST(FunctionCodeTable, PositionsNotInUseAnswerNeutralValues) {
    auto table = std::make_unique<FunctionCodeTable>();
    // Only position 0 of group 0 is filled. The calls below target unused position 1, or group 16,
    // which lies beyond the last group.
    ASSERT_EQ(table->AddFunctionCode(0, 256, 0, "名称", 5, 1, 0, 0, 1), 0);
    // An empty name is refused.
    EXPECT_EQ(table->AddFunctionCode(0, 257, 1, "", 5, 1, 0, 0, 1), -1);
    EXPECT_EQ(table->AddFunctionCode(16, 257, 1, "名称", 5, 1, 0, 0, 1), -1);
    EXPECT_EQ(table->AddDescLine(0, 1, "x"), -1);
    EXPECT_EQ(table->SetMaxBound(0, 1, Bound{}), -1);
    EXPECT_EQ(table->GetAddress(0, 1), -1);
    EXPECT_EQ(table->GetSubCode(16, 0), -1);
    EXPECT_EQ(table->GetName(0, 1), nullptr);
    EXPECT_EQ(table->GetDefaultValue(0, 1), -1);
    // Each getter answers its own neutral value for an unused position: -1, null, 255, 0xFFFF or
    // 3. The 3 is just above the 0 to 2 range of levels and kinds.
    EXPECT_EQ(table->GetDescCount(0, 1), 255);
    EXPECT_EQ(table->GetDescLines(0, 1), nullptr);
    EXPECT_EQ(table->GetRatio(0, 1), 0xFFFF);
    EXPECT_EQ(table->GetModifyLevel(0, 1), 3);
    EXPECT_EQ(table->GetReadLevel(0, 1), 3);
    EXPECT_EQ(table->GetValueKind(0, 1), 3);
    EXPECT_EQ(table->GetMinBound(0, 1), nullptr);
    EXPECT_EQ(table->GetCount(16), 0);
}

TEST(ScaledCellValue, TruncatesTheDoubleProduct) {
    EXPECT_EQ(ScaledCellValue("12.34", 100), 1234);
    // The product is computed in double and truncated toward zero, so 0.29 * 100 gives 28 and
    // -0.55 * 10 gives -5.
    EXPECT_EQ(ScaledCellValue("0.29", 100), 28);
    EXPECT_EQ(ScaledCellValue("7.9", 1), 7);
    EXPECT_EQ(ScaledCellValue("-0.55", 10), -5);
    EXPECT_EQ(ScaledCellValue("-10", 10), -100);
}

}  // namespace

}  // namespace vantaro
