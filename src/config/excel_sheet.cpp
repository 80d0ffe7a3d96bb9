#include "config/excel_sheet.h"

#include <freexl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace vantaro {

namespace {

struct WorkbookCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using WorkbookHandle = std::unique_ptr<const void, WorkbookCloser>;

bool HasXlsSuffix(const std::string& path) {
    if (path.size() < 4) return false;
    std::string suffix = path.substr(path.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".xls";
}

bool SelectSheet(const void* workbook, const std::string& sheetName) {
    unsigned int sheetCount = 0;
    if (freexl_get_info(workbook, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) {
        return false;
    }
    for (unsigned int index = 0; index < sheetCount; ++index) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(workbook, static_cast<unsigned short>(index), &name) !=
            FREEXL_OK) {
            return false;
        }
        if (name != nullptr && sheetName == name) {
            return freexl_select_active_worksheet(workbook, static_cast<unsigned short>(index)) ==
                   FREEXL_OK;
        }
    }
    return false;
}

std::string CellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return std::to_string(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return NumberCellText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return cell.value.text_value != nullptr ? cell.value.text_value : "";
        default:
            return "";
    }
}

}  // namespace

std::string NumberCellText(double value) {
    if (value == 0) return "0";  // no "-0"
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool CExcelSheet::ReadSheet(const std::string& workbookPath, const std::string& sheetName) {
    std::string path = workbookPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!HasXlsSuffix(path)) return false;

    const void* raw = nullptr;
    const int opened = freexl_open(path.c_str(), &raw);
    WorkbookHandle workbook(raw);
    if (opened != FREEXL_OK || !SelectSheet(workbook.get(), sheetName)) return false;

    unsigned int lineCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(workbook.get(), &lineCount, &columnCount) != FREEXL_OK) {
        return false;
    }
    Clear();
    if (lineCount == 0 || columnCount == 0) return true;

    for (unsigned int line = 0; line < lineCount; ++line) {
        std::vector<std::string> cells;
        for (unsigned short column = 0; column < columnCount; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(workbook.get(), line, column, &cell) != FREEXL_OK) {
                return false;
            }
            std::string text = CellText(cell);
            if (!text.empty()) cells.push_back(std::move(text));
        }
        // The first line always names the columns, so that row r + 1 never shifts onto it.
        if (line == 0 || !cells.empty()) AddRow(std::move(cells));
    }
    return true;
}

int CExcelSheet::GetColumnCount(int row) const {
    if (row < 0 || row >= GetRowCount()) return 0;
    return static_cast<int>(rows_[row].size());
}

const std::string& CExcelSheet::GetCell(int row, int col) const {
    static const std::string kNone;
    if (row < 0 || row >= GetRowCount()) return kNone;
    if (col < 0 || col >= static_cast<int>(rows_[row].size())) return kNone;
    return rows_[row][col];
}

void CExcelSheet::AddRow(std::vector<std::string> cells) {
    rows_.push_back(std::move(cells));
}

}  // namespace vantaro
