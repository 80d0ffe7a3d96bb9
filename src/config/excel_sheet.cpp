/*
 * Reads one worksheet of an .xls workbook into rows of cell text. ReadSheet checks the path, then
 * runs the freexl read in a child process through RunIsolated with a time limit. The child packs
 * the rows into a length-prefixed byte string, and the parent unpacks it. rows_ is replaced only
 * when reading and unpacking both succeed, and the getters answer out-of-range rows and cells with
 * 0 or an empty string.
 */
#include "config/excel_sheet.h"

#include <freexl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>

#include "config/isolated_run.h"

namespace vantaro {

namespace {

// A legitimate workbook reads in well under a second.
constexpr int kReadLimitMs = 20000;

// Deleter for the freexl handle; unique_ptr calls it only for a non-null handle.
struct WorkbookCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using WorkbookHandle = std::unique_ptr<const void, WorkbookCloser>;

// Compares the last four characters lowercased: "BOOK.XLS" passes, while "a.xlsx" and "xls" fail.
bool HasXlsSuffix(const std::string& path) {
    if (path.size() < 4) return false;
    std::string suffix = path.substr(path.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".xls";
}

// Selects the first worksheet whose name equals sheetName exactly. Returns false when the count
// cannot be read, any name lookup fails or no name matches.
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

// Integers print in decimal, doubles through NumberCellText, and text and date kinds as the
// driver's text. A null text or any other kind gives "", which makes the caller drop the cell.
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

// The sheet's rows as the loaders see them: the first line always (it names the columns, so
// that row r + 1 never shifts onto it), then every line with a non-empty cell, its empty
// cells dropped.
bool ReadRowsWithFreexl(const std::string& path, const std::string& sheetName,
                        std::vector<std::vector<std::string>>& rows) {
    const void* raw = nullptr;
    const int opened = freexl_open(path.c_str(), &raw);
    // Owned before the open result is checked, so every return below closes an opened workbook.
    WorkbookHandle workbook(raw);
    if (opened != FREEXL_OK || !SelectSheet(workbook.get(), sheetName)) return false;

    unsigned int lineCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(workbook.get(), &lineCount, &columnCount) != FREEXL_OK) {
        return false;
    }
    // An empty sheet succeeds with no rows at all; the loaders then find no rows past 0 and load
    // nothing.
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
        if (line == 0 || !cells.empty()) rows.push_back(std::move(cells));
    }
    return true;
}

// Four bytes, low byte first: 258 packs as 02 01 00 00.
void PackCount(std::string& out, uint32_t count) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((count >> shift) & 0xFF));
}

// Fails when fewer than four bytes remain, leaving at unchanged; UnpackRows keeps at within the
// string, so the subtraction cannot wrap.
bool UnpackCount(const std::string& in, size_t& at, uint32_t& count) {
    if (in.size() - at < 4) return false;
    count = 0;
    for (int i = 0; i < 4; ++i)
        count |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 4;
    return true;
}

// Rows as counts and lengths, each four bytes little-endian, before the texts.
std::string PackRows(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    PackCount(out, static_cast<uint32_t>(rows.size()));
    for (const auto& cells : rows) {
        PackCount(out, static_cast<uint32_t>(cells.size()));
        for (const std::string& cell : cells) {
            PackCount(out, static_cast<uint32_t>(cell.size()));
            out += cell;
        }
    }
    return out;
}

// Each count and length is checked against the bytes left, and every byte must be used. One row
// with the cell "ab" is 01000000 01000000 02000000 followed by "ab", 14 bytes in all, and any
// trailing byte fails.
bool UnpackRows(const std::string& in, std::vector<std::vector<std::string>>& rows) {
    size_t at = 0;
    uint32_t rowCount = 0;
    if (!UnpackCount(in, at, rowCount)) return false;
    for (uint32_t row = 0; row < rowCount; ++row) {
        uint32_t cellCount = 0;
        if (!UnpackCount(in, at, cellCount)) return false;
        std::vector<std::string> cells;
        for (uint32_t cell = 0; cell < cellCount; ++cell) {
            uint32_t length = 0;
            if (!UnpackCount(in, at, length) || in.size() - at < length) return false;
            cells.push_back(in.substr(at, length));
            at += length;
        }
        rows.push_back(std::move(cells));
    }
    return at == in.size();
}

}  // namespace

std::string NumberCellText(double value) {
    if (value == 0) return "0";  // no "-0"
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool CExcelSheet::ReadSheet(const std::string& workbookPath, const std::string& sheetName) {
    // Backslashes become slashes, so a path written with backslashes still names the file.
    std::string path = workbookPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!HasXlsSuffix(path)) return false;
    // A pipe or a device would hold the reader up: only a regular file is opened.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // freexl is not safe against every malformed file: a workbook that trips it must end in
    // the loader's message, not take the tool down or hold it up. So it is read in a child
    // process, which hands the rows back.
    const std::optional<std::string> packed = RunIsolated(
        [&](std::string& out) {
            std::vector<std::vector<std::string>> rows;
            if (!ReadRowsWithFreexl(path, sheetName, rows)) return false;
            out = PackRows(rows);
            return true;
        },
        kReadLimitMs);
    // Unpacked into a local first, so a failed read or a malformed reply leaves the previous rows
    // in place.
    std::vector<std::vector<std::string>> rows;
    if (!packed || !UnpackRows(*packed, rows)) return false;
    rows_ = std::move(rows);
    return true;
}

int CExcelSheet::GetColumnCount(int row) const {
    if (row < 0 || row >= GetRowCount()) return 0;
    return static_cast<int>(rows_[row].size());
}

const std::string& CExcelSheet::GetCell(int row, int col) const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    if (row < 0 || row >= GetRowCount()) return kNone;
    if (col < 0 || col >= static_cast<int>(rows_[row].size())) return kNone;
    return rows_[row][col];
}

void CExcelSheet::AddRow(std::vector<std::string> cells) {
    rows_.push_back(std::move(cells));
}

}  // namespace vantaro
