/*
 * Formats stored parameter values the way the user reads them, and joins fields into CSV lines. A
 * field is quoted only when it holds a comma, a quote, CR or LF.
 */
#include "files/display_text.h"

#include "base/format_text.h"
#include "config/function_code_table.h"
#include "params/enum_lines.h"
#include "params/value_format.h"

namespace vantaro {

namespace {

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string DisplayValueText(const FunctionCodeDef& def, int32_t value) {
    if (def.valueKind == kEnumKind) {
        const int line = EnumLineOf(def.descLines, value);
        // An enumeration value that matches no line falls through to the numeric formats below.
        if (line >= 0) return def.descLines[static_cast<size_t>(line)];
    }
    if (def.valueKind == kHexKind && def.ratio == 1) {
        // Only the low 16 bits are shown: -1 prints as 0xFFFF.
        return FormatText("0x%04X", static_cast<unsigned>(value) & 0xFFFF);
    }
    // Ratio 0 prints the raw integer, unscaled; any other ratio goes to FormatScaledValue.
    if (def.ratio == 0) return FormatText("%d", value);
    return FormatScaledValue(def.ratio, value);
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i > 0 ? "," : "") + CsvField(fields[i]);
    return line;
}

}  // namespace vantaro
