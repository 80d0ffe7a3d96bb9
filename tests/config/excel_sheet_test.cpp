/*
 * Tests CExcelSheet, which reads one named sheet of an .xls workbook into rows of text cells, and
 * NumberCellText, which formats numeric cells. Row gathers a row's cells through GetColumnCount
 * and GetCell so that tests can compare whole rows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/excel_sheet.h"

namespace vantaro {

namespace {

const std::string kFixtures = CONFIG_FIXTURE_DIR;
const std::string kReader = kFixtures + "/reader.xls";

std::vector<std::string> Row(const CExcelSheet& sheet, int row) {
    std::vector<std::string> cells;
    for (int col = 0; col < sheet.GetColumnCount(row); ++col)
        cells.push_back(sheet.GetCell(row, col));
    return cells;
}

using Cells = std::vector<std::string>;

TEST(ExcelSheet, PacksCellsLeftAndDropsEmptyLines) {
    CExcelSheet sheet;
    // Empty cells are squeezed out so the rest shift left, and empty lines vanish. Numbers print
    // in their shortest form, while text such as 07 stays as written.
    ASSERT_TRUE(sheet.ReadSheet(kReader, "packing"));
    ASSERT_EQ(sheet.GetRowCount(), 4);
    EXPECT_EQ(Row(sheet, 0), (Cells{"A", "C"}));
    EXPECT_EQ(Row(sheet, 1), (Cells{"1", "3"}));
    EXPECT_EQ(Row(sheet, 2), (Cells{"12.34", "-10", "5", "07", "文本"}));
    EXPECT_EQ(Row(sheet, 3), (Cells{"右"}));
}

TEST(ExcelSheet, OutOfRangeAnswersAreEmpty) {
    CExcelSheet sheet;
    ASSERT_TRUE(sheet.ReadSheet(kReader, "packing"));
    // Rows, columns and negative indexes beyond the sheet answer an empty cell and zero columns
    // instead of failing.
    EXPECT_EQ(sheet.GetCell(5, 9), "");
    EXPECT_EQ(sheet.GetCell(1, 2), "");
    EXPECT_EQ(sheet.GetCell(-1, 0), "");
    EXPECT_EQ(sheet.GetColumnCount(5), 0);
}

TEST(ExcelSheet, HeaderOnlySheetHasOneRowAndReplacesEarlierContent) {
    CExcelSheet sheet;
    ASSERT_TRUE(sheet.ReadSheet(kReader, "packing"));
    // A second ReadSheet replaces the first sheet's rows rather than appending to them.
    ASSERT_TRUE(sheet.ReadSheet(kReader, "header_only"));
    ASSERT_EQ(sheet.GetRowCount(), 1);
    EXPECT_EQ(Row(sheet, 0), (Cells{"甲", "乙"}));
}

TEST(ExcelSheet, AnEmptyFirstLineStillTakesRowZero) {
    CExcelSheet sheet;
    ASSERT_TRUE(sheet.ReadSheet(kReader, "no_header"));
    // An empty first line still keeps row 0, with no columns, while later empty lines are dropped.
    ASSERT_EQ(sheet.GetRowCount(), 2);
    EXPECT_EQ(sheet.GetColumnCount(0), 0);
    EXPECT_EQ(Row(sheet, 1), (Cells{"x", "y"}));
}

TEST(ExcelSheet, SuffixIsComparedWithoutCaseAndBackslashesBecomeSlashes) {
    // The suffix is matched without regard to case and backslashes become slashes, so this path
    // reaches reader.xls.
    std::string path = kFixtures + "\\Reader.XLS";
    CExcelSheet sheet;
    EXPECT_TRUE(sheet.ReadSheet(path, "header_only"));
    EXPECT_EQ(sheet.GetRowCount(), 1);
}

TEST(ExcelSheet, RefusesOtherSuffixesMissingSheetsAndUnreadableFiles) {
    const std::string garbage = testing::TempDir() + "garbage.xls";
    std::FILE* file = std::fopen(garbage.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("not a workbook\n", file);
    std::fclose(file);

    CExcelSheet sheet;
    // Only the .xls suffix is accepted, whatever the file holds.
    EXPECT_FALSE(sheet.ReadSheet(kFixtures + "/reader.xlsx", "packing"));  // a real workbook
    EXPECT_FALSE(sheet.ReadSheet(kFixtures + "/reader.xl", "packing"));
    EXPECT_FALSE(sheet.ReadSheet(kReader, "no_such_sheet"));
    EXPECT_FALSE(sheet.ReadSheet(kFixtures + "/missing.xls", "packing"));
    EXPECT_FALSE(sheet.ReadSheet(garbage, "packing"));
    std::remove(garbage.c_str());
}

TEST(ExcelSheet, NumbersPrintInTheirShortestForm) {
    EXPECT_EQ(NumberCellText(5.0), "5");
    EXPECT_EQ(NumberCellText(-10.0), "-10");
    EXPECT_EQ(NumberCellText(12.34), "12.34");
    EXPECT_EQ(NumberCellText(0.29), "0.29");
    EXPECT_EQ(NumberCellText(65535.0), "65535");
    // Negative zero prints without its sign.
    EXPECT_EQ(NumberCellText(-0.0), "0");
}

}  // namespace

}  // namespace vantaro
