/*
 * Parses a function-code worksheet into a FunctionCodeTable. Rows after the column names are taken
 * in order: a row whose first cell contains "功能组" opens a group, and any other row adds a
 * parameter to the current group. The rows right after a parameter whose first cell contains '/'
 * extend its description. Each parameter row is checked cell by cell in a fixed order, and the
 * first fault is shown through Ui and ends the load with -1. Values are scaled by the row's ratio
 * and must fit a 16-bit word read signed or unsigned; a bound may instead refer to another
 * parameter as P<group>.<sub>.
 */
#include "config/function_code_loader.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "base/format_text.h"
#include "base/ui.h"
#include "config/cell_numbers.h"
#include "config/excel_sheet.h"
#include "config/function_code_table.h"

namespace vantaro {

namespace {

// Accepts any value that fits 16 bits, read either signed or unsigned.
constexpr long long kLowestWord = -32768;
constexpr long long kHighestWord = 65535;
constexpr uint32_t kHighestLevel = 2;

constexpr const char* kMissingSheet = "加载功能码参数文件失败,[%s]的[%s]页面不存在";
constexpr const char* kNoLetterP =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,第一个字母应该是P";
constexpr const char* kBadGroupDigit =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,第一个字母往后的字母应该在0~f范围内";
constexpr const char* kEmptyGroupTitle =
    "加载[%s]页面的功能码的描述失败,功能码为[P%X]族,功能码描述信息为空";
constexpr const char* kNoPoint =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,功能码应该有'.',但是没找到!!";
constexpr const char* kEmptyName =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,获取的功能名称为空字符串";
constexpr const char* kBadRatio =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,倍率值为[%d],小于等于0";
constexpr const char* kDefaultOutOfRange =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,默认值转化为整数后为[%d],"
    "超出了双字节所能够表达的范围";
constexpr const char* kBadModifyLevel =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,修改级别为[%d]非法,应该在0与[%d]之间";
constexpr const char* kBadReadLevel =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,读级别为[%d]非法,应该在0与[%d]之间";
constexpr const char* kBadMinGroupDigit =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,最小值的第一个字母为P,"
    "说明是相对值,但是接下来的功能码表达不正确";
constexpr const char* kBadMinReference =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,加载最小值配置信息,最小值的第一个字母为P,"
    "说明是相对值,但是接下来的功能码表达不正确";
constexpr const char* kMinOutOfRange =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,加载最小值配置信息,最小值转换成整数为[%d],"
    "超出了双字节所能够表达的范围";
constexpr const char* kMaxOutOfRange =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,加载最大值配置信息,最大值转换成整数为[%d],"
    "超出了双字节所能够表达的范围";
constexpr const char* kBadMaxReference =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,加载最大值配置信息,最大值的第一个字母为P,"
    "说明是相对值,但是接下来的功能码表达不正确";
constexpr const char* kEmptyDescription =
    "加载[%s]页面的功能码参数文件失败,[%d]行,[%d]列,加载参数范围信息,但是该信息的字符串为空";
constexpr const char* kGroupFull = "加载[%s]页面的功能码参数文件失败,添加[P%X.%d]的子功能码失败";

// Cell positions of a parameter row. CExcelSheet drops blank cells, so an empty field moves the
// later ones left and they are read at the wrong position.
constexpr int kAddressCell = 0;
constexpr int kCodeCell = 1;
constexpr int kNameCell = 2;
constexpr int kDefaultCell = 3;
constexpr int kRatioCell = 4;
constexpr int kModifyLevelCell = 5;
constexpr int kReadLevelCell = 6;
constexpr int kValueKindCell = 7;
constexpr int kMinCell = 8;
constexpr int kMaxCell = 9;
constexpr int kDescriptionCell = 10;

// Index of the first "P", or failing that of the first "p".
std::string::size_type FindLetterP(const std::string& text) {
    const auto upper = text.find('P');
    return upper != std::string::npos ? upper : text.find('p');
}

std::string WithoutBlanks(const std::string& text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\t') kept.push_back(c);
    }
    return kept;
}

// The reference of a relative bound "P<h>[h].<sub>", or nullopt when malformed; firstDigitBad
// tells which part was wrong.
std::optional<uint32_t> ParseReference(const std::string& text, bool& firstDigitBad) {
    // The group is one or two hex digits right after the letter and must be followed by '.'; the
    // sub-code is the leading integer after the point. "P1A.05" gives group 0x1A and sub-code 5.
    // "P" alone reads the terminating '\0' and marks the first digit bad, while "P1AB.2" fails
    // with firstDigitBad false.
    const auto letter = FindLetterP(text);
    const char* p = text.c_str() + letter + 1;
    int group = HexDigitValue(*p);
    firstDigitBad = group < 0;
    if (firstDigitBad) return std::nullopt;
    ++p;
    if (*p != '.') {
        const int second = HexDigitValue(*p);
        if (second < 0 || p[1] != '.') return std::nullopt;
        group = group * 16 + second;
        ++p;
    }
    const long long subCode = LeadingInteger(p + 1);
    return RelativeBoundValue(static_cast<uint32_t>(group), static_cast<uint32_t>(subCode));
}

// Loads one sheet into one table; group_ carries the current group from a header row to the
// parameter rows after it, and starts at 0.
class FunctionCodeSheetLoader {
  public:
    FunctionCodeSheetLoader(const CExcelSheet& sheet, const std::string& sheetName,
                            FunctionCodeTable& table, Ui& ui)
        : sheet_(sheet), name_(sheetName), table_(table), ui_(ui) {}

    // LoadParameter takes row by reference and moves it past its continuation rows, so the loop's
    // increment lands on the next unread row.
    int Load() {
        for (int row = 1; row < sheet_.GetRowCount(); ++row) {
            const bool loaded = sheet_.GetCell(row, 0).find("功能组") != std::string::npos
                                    ? LoadGroupHeader(row)
                                    : LoadParameter(row);
            if (!loaded) return -1;
        }
        return 0;
    }

  private:
    bool Fail(const std::string& text) {
        ui_.message(text);
        return false;
    }
    // Reports row + 1, the one-based line, together with the column index as given.
    bool FailAt(const char* format, int row, int cell) {
        return Fail(FormatText(format, name_.c_str(), row + 1, cell));
    }
    bool FailWithValue(const char* format, int row, int cell, long long value) {
        return Fail(FormatText(format, name_.c_str(), row + 1, cell, static_cast<int>(value)));
    }

    // Reads only the single hex digit after the first P in cell 1: "P3" opens group 3 and "P1A"
    // group 1, while "P" alone reads the '\0' and fails. The title in cell 2 must not be empty.
    bool LoadGroupHeader(int row) {
        const std::string& code = sheet_.GetCell(row, 1);
        const auto letter = FindLetterP(code);
        if (letter == std::string::npos) return FailAt(kNoLetterP, row, 1);
        const int group = HexDigitValue(code.c_str()[letter + 1]);
        if (group < 0) return FailAt(kBadGroupDigit, row, 1);
        const std::string& title = sheet_.GetCell(row, 2);
        if (title.empty()) return Fail(FormatText(kEmptyGroupTitle, name_.c_str(), group));
        table_.SetDescription(group, title);
        group_ = group;
        return true;
    }

    bool LoadLevel(int row, int cell, const char* format, uint32_t& level) {
        const long long value = LeadingInteger(sheet_.GetCell(row, cell));
        if (value < 0 || value > kHighestLevel) {
            return Fail(
                FormatText(format, name_.c_str(), row + 1, cell, static_cast<int>(value), 2));
        }
        level = static_cast<uint32_t>(value);
        return true;
    }

    // Blanks are stripped first. Text starting with P or p is a relative bound, Bound{1,
    // reference}. Anything else is scaled by the ratio, range-checked and stored as the 32-bit
    // pattern of the signed value, so -5 becomes 0xFFFFFFFB; an empty cell gives an absolute bound
    // of 0.
    bool LoadBound(int row, int cell, int ratio, Bound& bound) {
        const std::string text = WithoutBlanks(sheet_.GetCell(row, cell));
        const bool isMinimum = cell == kMinCell;
        if (!text.empty() && (text[0] == 'P' || text[0] == 'p')) {
            bool firstDigitBad = false;
            const auto reference = ParseReference(text, firstDigitBad);
            if (!reference) {
                // A bad maximum has one message; a bad minimum separates a wrong first group digit
                // from other faults.
                const char* format = !isMinimum      ? kBadMaxReference
                                     : firstDigitBad ? kBadMinGroupDigit
                                                     : kBadMinReference;
                return FailAt(format, row, cell);
            }
            bound = Bound{1, *reference};
            return true;
        }
        const long long value = ScaledCellValue(text, ratio);
        if (value < kLowestWord || value > kHighestWord) {
            return FailWithValue(isMinimum ? kMinOutOfRange : kMaxOutOfRange, row, cell, value);
        }
        bound = Bound{0, static_cast<uint32_t>(static_cast<int32_t>(value))};
        return true;
    }

    // Splits the description cell at each '\n', drops one trailing '\r' from each piece and adds
    // the non-empty pieces as lines of the record at position: "a\r\nb\n\nc" adds "a", "b" and
    // "c". The loop ends once start passes the end of the text.
    void AddDescription(int row, int position) {
        const std::string& text = sheet_.GetCell(row, kDescriptionCell);
        std::string::size_type start = 0;
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string piece = text.substr(start, end - start);
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            if (!piece.empty()) table_.AddDescLine(group_, position, piece);
            start = end + 1;
        }
    }

    bool LoadParameter(int& row) {
        // The address is not validated; a non-numeric cell gives 0.
        const uint32_t address = static_cast<uint32_t>(LeadingInteger(sheet_.GetCell(row, 0)));

        const std::string& code = sheet_.GetCell(row, kCodeCell);
        const auto point = code.find('.');
        // Only the character just before the point is compared with the current group: "P3.05"
        // passes under group 3 and fails under group 4 with the missing-point message.
        if (point == std::string::npos || point == 0 || HexDigitValue(code[point - 1]) != group_) {
            return FailAt(kNoPoint, row, kCodeCell);
        }
        const uint32_t subCode = static_cast<uint32_t>(LeadingInteger(code.substr(point + 1)));

        const std::string& name = sheet_.GetCell(row, kNameCell);
        if (name.empty()) return FailAt(kEmptyName, row, kNameCell);

        // Read before the default, which it scales. It is kept within 1..INT16_MAX so that the
        // negated form below also fits int16_t.
        const long long ratio = LeadingInteger(sheet_.GetCell(row, kRatioCell));
        // A ratio beyond 16 bits would wrap into a wrong scale or a false signed mark.
        if (ratio <= 0 || ratio > INT16_MAX)
            return FailWithValue(kBadRatio, row, kRatioCell, ratio);

        // Scaled by the ratio: "1.5" with ratio 10 gives 15.
        const long long defaultValue =
            ScaledCellValue(sheet_.GetCell(row, kDefaultCell), static_cast<int>(ratio));
        if (defaultValue < kLowestWord || defaultValue > kHighestWord) {
            return FailWithValue(kDefaultOutOfRange, row, kDefaultCell, defaultValue);
        }

        uint32_t modifyLevel = 0;
        uint32_t readLevel = 0;
        uint32_t valueKind = 0;
        // Modify level, read level and value kind, each 0..2, are checked in that order.
        if (!LoadLevel(row, kModifyLevelCell, kBadModifyLevel, modifyLevel) ||
            !LoadLevel(row, kReadLevelCell, kBadReadLevel, readLevel) ||
            !LoadLevel(row, kValueKindCell, kBadReadLevel, valueKind)) {
            return false;
        }

        Bound minBound;
        Bound maxBound;
        if (!LoadBound(row, kMinCell, static_cast<int>(ratio), minBound) ||
            !LoadBound(row, kMaxCell, static_cast<int>(ratio), maxBound)) {
            return false;
        }
        if (sheet_.GetCell(row, kDescriptionCell).empty()) {
            return FailAt(kEmptyDescription, row, kDescriptionCell);
        }

        // An absolute minimum below zero marks the parameter signed by storing the ratio negated:
        // ratio 10 with a minimum cell of -100 is stored as -10.
        const bool signedMinimum =
            minBound.relative == 0 && static_cast<int32_t>(minBound.value) < 0;
        const int16_t storedRatio = static_cast<int16_t>(signedMinimum ? -ratio : ratio);
        if (table_.AddFunctionCode(group_, address, subCode, name,
                                   static_cast<int32_t>(defaultValue), storedRatio, modifyLevel,
                                   readLevel, valueKind) != 0) {
            return Fail(FormatText(kGroupFull, name_.c_str(), group_, static_cast<int>(subCode)));
        }
        // The record just added, even where a repeated group header made the sheet's own
        // count of lines disagree with the group's.
        const int position = table_.GetCount(group_) - 1;
        table_.SetMinBound(group_, position, minBound);
        table_.SetMaxBound(group_, position, maxBound);
        AddDescription(row, position);

        // Following rows whose address cell contains '/' add their description lines to the same
        // record. row moves onto each so that Load skips them, and each must have a description.
        while (row + 1 < sheet_.GetRowCount() &&
               sheet_.GetCell(row + 1, kAddressCell).find('/') != std::string::npos) {
            ++row;
            if (sheet_.GetCell(row, kDescriptionCell).empty()) {
                return FailAt(kEmptyDescription, row, kDescriptionCell);
            }
            AddDescription(row, position);
        }
        return true;
    }

    const CExcelSheet& sheet_;
    const std::string& name_;
    FunctionCodeTable& table_;
    Ui& ui_;
    int group_ = 0;
};

}  // namespace

// With ratio 1 the integer text is read directly, so a fraction is cut off: "1.9" gives 1.
// Otherwise the double product is truncated toward zero, NaN gives 0, and anything at or beyond
// ±9e18 is clamped: "-2.5" with ratio 10 gives -25, and "nan" gives 0.
long long ScaledCellValue(const std::string& text, int ratio) {
    if (ratio == 1) return LeadingInteger(text);
    const double product = LeadingNumber(text) * ratio;
    if (std::isnan(product)) return 0;
    // Held within long long so that the truncation stays defined; far outside every limit.
    if (product >= 9e18) return static_cast<long long>(9e18);
    if (product <= -9e18) return static_cast<long long>(-9e18);
    return static_cast<long long>(product);
}

// An empty path or sheet name gives -1 without a message; a sheet that cannot be read gives the
// missing-sheet message.
int LoadFunctionCodeSheet(const std::string& workbookPath, const std::string& sheetName,
                          FunctionCodeTable& table, Ui& ui) {
    if (workbookPath.empty() || sheetName.empty()) return -1;
    CExcelSheet sheet;
    if (!sheet.ReadSheet(workbookPath, sheetName)) {
        ui.message(FormatText(kMissingSheet, workbookPath.c_str(), sheetName.c_str()));
        return -1;
    }
    return LoadFunctionCodeRows(sheet, sheetName, table, ui);
}

// Parses a sheet already in memory, so one filled by other means, such as AddRow, loads the same
// way.
int LoadFunctionCodeRows(const CExcelSheet& sheet, const std::string& sheetName,
                         FunctionCodeTable& table, Ui& ui) {
    return FunctionCodeSheetLoader(sheet, sheetName, table, ui).Load();
}

}  // namespace vantaro
