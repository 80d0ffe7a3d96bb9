/*
 * Tests how ParamValueTable reads, formats, checks and stores parameter values for one bound node,
 * and the free helpers that parse and format value text. The table is built on references to a
 * NodeTable and to one FunctionCodeTable per drive type. Binding a node selects the table of that
 * node's drive type. A group's values count only after SetGroupState moves it from Loading to
 * Loaded. Bounds that name another code resolve only once that code's group is loaded.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "config/function_code_table.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"
#include "params/value_format.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

using Lines = std::vector<std::string>;
// Both nodes 8 and 9 get this drive type, so binding either one selects the same code table.
constexpr uint32_t kType = 5;

// Group 0 of drive type 5: P0.00 decimal 0..P0.05 maximum, P0.01 hexadecimal, P0.02 hex with a
// ratio of 10, P0.03 signed at ratio 10, P0.04 hidden, P0.05 decimal 0..1000. Group 1 has
// P1.00 whose minimum is P0.05 and whose maximum refers to the empty group 3.
class ParamValues : public testing::Test {
  protected:
    void SetUp() override {
        // The table at index kType is the one BindNode picks for nodes of this drive type, as the
        // binding test checks through Table().
        FunctionCodeTable& t = (*codes_)[kType];
        t.AddFunctionCode(0, 0x0000, 0, "上限", 50, 1, 0, 0, 1);
        // A Bound whose first field is 1 names another code through RelativeBoundValue(group,
        // position), here P0.05. With 0, the second field is the limit itself.
        t.SetMaxBound(0, 0, Bound{1, RelativeBoundValue(0, 5)});
        t.AddDescLine(0, 0, "0~P0.05");
        t.AddFunctionCode(0, 0x0001, 1, "端子", 171, 1, 0, 0, 2);
        t.SetMaxBound(0, 1, Bound{0, 0xFFFF});
        t.AddFunctionCode(0, 0x0002, 2, "掩码", 0, 10, 0, 0, 2);
        t.AddFunctionCode(0, 0x0003, 3, "偏置", -50, -10, 0, 0, 1);
        // The limit is stored as uint32_t, but the code's negative ratio makes it compare signed:
        // -100 passes and -101 fails.
        t.SetMinBound(0, 3, Bound{0, static_cast<uint32_t>(-100)});
        t.SetMaxBound(0, 3, Bound{0, 100});
        // A second description line follows, and with two lines RemarkText returns empty text for
        // this code.
        t.AddDescLine(0, 3, "-10.0~10.0");
        t.AddDescLine(0, 3, "second");
        t.AddFunctionCode(0, 0x0004, 4, "厂家", 0, 1, 2, 2, 1);
        t.AddFunctionCode(0, 0x0005, 5, "最大", 1000, 1, 0, 0, 1);
        t.SetMaxBound(0, 5, Bound{0, 1000});
        t.AddFunctionCode(1, 0x0100, 0, "下限", 0, 1, 0, 0, 1);
        t.SetMinBound(1, 0, Bound{1, RelativeBoundValue(0, 5)});
        // Group 3 has no codes, so this maximum never resolves and every value of P1.00 is
        // refused.
        t.SetMaxBound(1, 0, Bound{1, RelativeBoundValue(3, 0)});

        // BindNode refuses a node with a drive type but no status, so both nodes are made standby.
        nodes_->SetDriveType(8, kType);
        nodes_->SetStatus(8, kStatusStandby);
        nodes_->SetDriveType(9, kType);
        nodes_->SetStatus(9, kStatusStandby);
        // Binding node 8 also sets its shown-in-page mark to 1.
        ASSERT_EQ(values_.BindNode(8), 0);
    }

    // Values set while the group is Loading become readable at Loaded. P0.05 ends at 500, so
    // P0.00's maximum and P1.00's minimum both resolve to 500.
    void LoadGroup0() {
        values_.SetGroupState(0, GroupState::Loading);
        for (int i = 0; i < 6; ++i)
            values_.SetValue(0, i, 0, 0);
        values_.SetValue(0, 5, 500, 0);
        values_.SetGroupState(0, GroupState::Loaded);
    }

    // These are declared before values_, which is built from references to them. Members
    // initialize in declaration order.
    std::unique_ptr<std::array<FunctionCodeTable, kDriveTypeCount>> codes_ =
        std::make_unique<std::array<FunctionCodeTable, kDriveTypeCount>>();
    std::unique_ptr<NodeTable> nodes_ = std::make_unique<NodeTable>();
    ParamValueTable values_{*nodes_, *codes_};
    // Records the messages raised while texts are formatted, so tests can check that a message
    // appeared or that none did.
    ScriptedUi ui_;
};

TEST_F(ParamValues, SignedRegisterWordsAreSignExtended) {
    EXPECT_EQ(RawToValue(-10, 0xFFF6), -10);
    EXPECT_EQ(RawToValue(10, 0xFFF6), 65526);
    EXPECT_EQ(FormatScaledValue(-10, RawToValue(-10, 0xFFF6)), "-1.0");
    EXPECT_EQ(FormatScaledValue(10, RawToValue(10, 0xFFF6)), "6552.6");
}

// The value is divided by the ratio's magnitude: 1234 at 100 gives 12.34. 10 at 3 gives three
// decimals. Ratio 1 shows no point, and -5 at -100 gives -0.05.
TEST_F(ParamValues, ScaledTextFollowsTheRatio) {
    EXPECT_EQ(FormatScaledValue(100, 1234), "12.34");
    EXPECT_EQ(FormatScaledValue(3, 10), "3.333");
    EXPECT_EQ(FormatScaledValue(1, -5), "-5");
    EXPECT_EQ(FormatScaledValue(-100, -5), "-0.05");
}

// Hexadecimal values show as four uppercase digits after 0x. Hidden codes show as asterisks. A
// hexadecimal code whose ratio is not 1 yields empty text and one message.
TEST_F(ParamValues, CurrentValueTexts) {
    LoadGroup0();
    values_.SetValue(0, 1, 171, 0);
    values_.SetValue(0, 3, -10, 0);
    EXPECT_EQ(values_.CurrentValueText(0, 1, ui_), "0x00AB");
    EXPECT_EQ(values_.CurrentValueText(0, 3, ui_), "-1.0");
    EXPECT_EQ(values_.CurrentValueText(0, 4, ui_), "******");
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(values_.CurrentValueText(0, 2, ui_), "");
    EXPECT_EQ(ui_.Messages(),
              (Lines{"参数[P0.02]的倍率非法,如果是十六进制表示,必须为1,请修改并重启"}));
}

// With group 0 not loaded, texts are empty and no message is raised, even for P0.02's bad ratio.
// GetValue returns ratio 0 and value -1.
TEST_F(ParamValues, AGroupNotLoadedShowsNothingAndRaisesNoMessage) {
    EXPECT_EQ(values_.CurrentValueText(0, 0, ui_), "");
    EXPECT_EQ(values_.CurrentValueText(0, 2, ui_), "");
    EXPECT_TRUE(ui_.Messages().empty());
    const ScaledValue none = values_.GetValue(0, 0);
    EXPECT_EQ(none.ratio, 0);
    EXPECT_EQ(none.value, -1);
}

// The default -50 at ratio -10 shows as -5.0. A remark is given only for a code with exactly one
// description line, and an unknown position gives empty text.
TEST_F(ParamValues, DefaultAndRemarkTexts) {
    EXPECT_EQ(values_.DefaultValueText(0, 1), "171");  // hexadecimal defaults show in decimal
    EXPECT_EQ(values_.DefaultValueText(0, 3), "-5.0");
    EXPECT_EQ(values_.RemarkText(0, 0), "0~P0.05");
    EXPECT_EQ(values_.RemarkText(0, 3), "");  // two lines
    EXPECT_EQ(values_.RemarkText(0, 9), "");
}

// Before loading, bounds report kMaxNotEvaluated or kMinNotEvaluated, and ValidateRange refuses
// even 0. After loading, the maximum is 500, so 500 passes and 501 fails.
TEST_F(ParamValues, RelativeBoundOnAGroupNotLoadedRefusesEveryValue) {
    EXPECT_EQ(values_.ValidateRange(0, 0, 0), -1);
    EXPECT_EQ(values_.GetMaxValue(0, 0), kMaxNotEvaluated);
    EXPECT_EQ(values_.GetMinValue(1, 0), kMinNotEvaluated);
    LoadGroup0();
    EXPECT_EQ(values_.GetMaxValue(0, 0), 500);
    EXPECT_EQ(values_.ValidateRange(0, 0, 500), 0);
    EXPECT_EQ(values_.ValidateRange(0, 0, 501), -1);
    EXPECT_EQ(values_.GetMinValue(1, 0), 500);
    EXPECT_EQ(values_.ValidateRange(1, 0, 600), -1);  // its maximum names an empty group
}

// The limits -100 and 100 both pass here, which signed comparison of the stored uint32_t allows.
TEST_F(ParamValues, SignedBoundsCompareSigned) {
    EXPECT_EQ(values_.ValidateRange(0, 3, -100), 0);
    EXPECT_EQ(values_.ValidateRange(0, 3, -101), -1);
    EXPECT_EQ(values_.ValidateRange(0, 3, 100), 0);
}

// GetBoundGroup gives -2 for P0.00's minimum, which was never set, and the named group 0 for its
// relative maximum. It gives -1 for a maximum naming empty group 3 and for a missing position.
TEST_F(ParamValues, BoundGroups) {
    EXPECT_EQ(values_.GetBoundGroup(0, 0, ParamValueTable::kMinimum), -2);
    EXPECT_EQ(values_.GetBoundGroup(0, 0, ParamValueTable::kMaximum), 0);
    EXPECT_EQ(values_.GetBoundGroup(1, 0, ParamValueTable::kMaximum), -1);
    EXPECT_EQ(values_.GetBoundGroup(0, 9, ParamValueTable::kMaximum), -1);
}

// The last SetValue argument 1 checks the range: 2000 exceeds P0.05's maximum of 1000 and leaves
// 500. With 0, 2000 is stored. A missing position, an empty group and group 16 are refused, and
// group 16 reports NoGroup.
TEST_F(ParamValues, SetValueChecksOnlyWhenAsked) {
    LoadGroup0();
    EXPECT_EQ(values_.SetValue(0, 5, 2000, 1), -1);
    EXPECT_EQ(values_.GetValue(0, 5).value, 500);
    EXPECT_EQ(values_.SetValue(0, 5, 2000, 0), 0);
    EXPECT_EQ(values_.GetValue(0, 5).value, 2000);
    EXPECT_EQ(values_.SetValue(0, 6, 1, 0), -1);
    EXPECT_EQ(values_.SetValue(2, 0, 1, 0), -1);
    EXPECT_EQ(values_.SetValue(16, 0, 1, 0), -1);
    EXPECT_EQ(values_.GetGroupState(0), GroupState::Loaded);
    EXPECT_EQ(values_.GetGroupState(16), GroupState::NoGroup);
    EXPECT_EQ(values_.SetGroupState(16, GroupState::Loaded), -1);
}

// Rebinding the bound node keeps loaded values. Node 248, a node with no drive, and a drive
// without status are all refused, and each refusal leaves node 8 bound.
TEST_F(ParamValues, BindingMovesThePageMarkAndClearsValues) {
    EXPECT_EQ(nodes_->GetShownInPage(8), 1u);
    EXPECT_EQ(values_.Table(), &(*codes_)[kType]);
    LoadGroup0();
    EXPECT_EQ(values_.BindNode(8), 0);  // the same node keeps its values
    EXPECT_EQ(values_.GetValue(0, 5).value, 500);

    EXPECT_EQ(values_.BindNode(248), -1);
    EXPECT_EQ(values_.BindNode(20), -1);  // no drive there
    nodes_->SetDriveType(21, kType);
    EXPECT_EQ(values_.BindNode(21), -1);  // not present
    EXPECT_EQ(values_.Node(), 8);

    // Switching nodes moves the shown mark from 8 to 9 and resets group 0 to NotLoaded.
    EXPECT_EQ(values_.BindNode(9), 0);
    EXPECT_EQ(nodes_->GetShownInPage(8), 0u);
    EXPECT_EQ(nodes_->GetShownInPage(9), 1u);
    EXPECT_EQ(values_.GetGroupState(0), GroupState::NotLoaded);

    // Binding 0 succeeds but unbinds: there is no table, no mark, and SetValue fails.
    EXPECT_EQ(values_.BindNode(0), 0);
    EXPECT_EQ(values_.Table(), nullptr);
    EXPECT_EQ(nodes_->GetShownInPage(9), 0u);
    EXPECT_EQ(values_.SetValue(0, 0, 1, 0), -1);
}

// Accepts up to four hex digits in either case, with no 0x prefix. Empty text parses as 0, and
// five digits are refused.
TEST(ValueInput, HexadecimalText) {
    EXPECT_EQ(ParseHexInput("ff"), 255u);
    EXPECT_EQ(ParseHexInput("FFFF"), 65535u);
    EXPECT_EQ(ParseHexInput(""), 0u);
    EXPECT_EQ(ParseHexInput("1g"), std::nullopt);
    EXPECT_EQ(ParseHexInput("0x1"), std::nullopt);
    EXPECT_EQ(ParseHexInput("12345"), std::nullopt);
    EXPECT_STREQ(kIllegalHexInputText, "输入中包含非法字符,转换失败,请重新输入");
}

TEST(ValueInput, FractionsTruncateTowardZero) {
    EXPECT_EQ(FractionToValue(1.25f, 100), 125);
    EXPECT_EQ(FractionToValue(2.5f, 10), 25);
    EXPECT_EQ(FractionToValue(-0.5f, 10), -5);
    EXPECT_EQ(FractionToValue(-0.5f, -10), -5);
    EXPECT_EQ(FractionToValue(0.07f, 10), 0);
}

// Reads the integer before an ASCII colon. Leading spaces and a minus sign are allowed, and text
// after the colon may be empty. A full-width colon or a missing number gives nullopt.
TEST(ValueInput, EnumerationLines) {
    EXPECT_EQ(EnumLineValue("3:加速"), 3);
    EXPECT_EQ(EnumLineValue(" -2:反向"), -2);
    EXPECT_EQ(EnumLineValue("12:"), 12);
    EXPECT_EQ(EnumLineValue("加速"), std::nullopt);
    EXPECT_EQ(EnumLineValue("4：全角"), std::nullopt);  // no ASCII colon
    EXPECT_EQ(EnumLineValue(":无值"), std::nullopt);
}

// The hexadecimal message shows 255 as FF with no prefix. The fraction message divides by the
// ratio's magnitude 10 and prints six decimals.
TEST(ValueInput, RangeMessages) {
    EXPECT_EQ(RangeMessageInteger(-5, 100), "输入值非法,应该在-5与100之间");
    EXPECT_EQ(RangeMessageHex(0, 255), "输入值非法,应该在0与FF之间");
    EXPECT_EQ(RangeMessageFraction(-100, 500, -10), "输入值非法,应该在-10.000000与50.000000之间");
}

}  // namespace

}  // namespace vantaro
