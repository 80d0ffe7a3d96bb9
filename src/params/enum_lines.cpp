/*
 * Turns an enumeration parameter's description lines into option tooltips. PageCellTip finds the
 * definition behind a page row and builds the list under its default or current value, but only
 * for enumeration parameters. EnumLinesTip marks the line that EnumLineOf finds for the value.
 * EnumLineOf only considers lines that StartsWithNumber accepts.
 */
#include "params/enum_lines.h"

#include "config/function_code_table.h"
#include "params/param_page.h"
#include "params/param_value_table.h"
#include "params/value_editing.h"
#include "params/value_format.h"

namespace vantaro {

namespace {

constexpr int kTipDefaultColumn = 2;
constexpr int kTipCurrentColumn = 3;
// A chosen and an unchosen option, as wide as each other in any one font.
constexpr const char* kMarkedLine = "● ";
constexpr const char* kUnmarkedLine = "○ ";

// Skips leading blanks and one sign, then needs a digit: "  -2:反转" passes, while "个位:..." fails, a
// blank line fails, and a lone "+" fails because at reaches the end.
bool StartsWithNumber(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at != std::string::npos && (line[at] == '+' || line[at] == '-')) ++at;
    return at < line.size() && line[at] >= '0' && line[at] <= '9';
}

}  // namespace

// The first matching line wins, so a later line with the same value is never found.
int EnumLineOf(const std::vector<std::string>& lines, int32_t value) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (StartsWithNumber(lines[i]) && EnumLineValue(lines[i]) == value)
            return static_cast<int>(i);
    }
    return -1;
}

std::string EnumLinesTip(const std::vector<std::string>& lines, std::optional<int32_t> marked) {
    // With no marked value, or no line for it, markedLine is -1 and every line gets the unmarked
    // prefix; {"0:停止","1:运行"} marked 1 gives "○ 0:停止" then "● 1:运行".
    const int markedLine = marked ? EnumLineOf(lines, *marked) : -1;
    std::string tip;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) tip += '\n';
        tip += static_cast<int>(i) == markedLine ? kMarkedLine : kUnmarkedLine;
        tip += lines[i];
    }
    return tip;
}

std::string PageCellTip(const ParamPage& page, int row, int column) {
    const ParamValueTable& values = page.Values();
    const auto& rows = page.Rows();
    if (values.Table() == nullptr || row < 0 || row >= static_cast<int>(rows.size())) return "";
    const int group = page.ShownGroup();
    const int position = rows[static_cast<std::size_t>(row)];
    const FunctionCodeDef* def = values.Table()->Find(group, position);
    if (def == nullptr || EditorFor(def->ratio, def->valueKind) != ValueEditor::Enumeration)
        return "";
    if (column == kTipDefaultColumn) return EnumLinesTip(def->descLines, def->defaultValue);
    if (column != kTipCurrentColumn) return "";
    const ScaledValue current = values.GetValue(group, position);
    // A hidden parameter, or a current value whose ratio is 0, lists the lines with none marked.
    if (def->readLevel == kHiddenReadLevel || current.ratio == 0)
        return EnumLinesTip(def->descLines, std::nullopt);
    return EnumLinesTip(def->descLines, current.value);
}

}  // namespace vantaro
