#pragma once

#include <string>
#include <vector>

namespace vantaro {

// The text of one worksheet as the loaders see it: row 0 is the sheet's first line (the
// column names), then every line that has a non-empty cell. Empty cells are dropped and the
// remaining cells packed to the left; numbers arrive as their shortest decimal text.
class CExcelSheet {
  public:
    // Replaces the content with the named worksheet of an .xls workbook. False for a path
    // not ending in ".xls" (any case), an unreadable file or a sheet that does not exist.
    bool ReadSheet(const std::string& workbookPath, const std::string& sheetName);

    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    // 0 for a row that does not exist.
    int GetColumnCount(int row) const;
    // "" for a row or cell that does not exist.
    const std::string& GetCell(int row, int col) const;

    void AddRow(std::vector<std::string> cells);
    void Clear() { rows_.clear(); }

  private:
    std::vector<std::vector<std::string>> rows_;
};

// A worksheet number as the spreadsheet driver prints it: 5, -10, 12.34.
std::string NumberCellText(double value);

}  // namespace vantaro
