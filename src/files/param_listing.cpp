#include "files/param_listing.h"

#include "base/format_text.h"
#include "config/function_code_table.h"
#include "params/param_value_table.h"
#include "params/value_format.h"

namespace vantaro {

namespace {

const char* const kHeader[] = {"功能码", "名称", "当前值", "缺省值", "不同"};

// A stored value as the page shows it; an enumeration by its line when it has one.
std::string DisplayText(const FunctionCodeDef& def, int32_t value) {
    if (def.valueKind == kEnumKind) {
        for (const std::string& line : def.descLines) {
            const std::optional<int32_t> stands = EnumLineValue(line);
            if (stands && *stands == value) return line;
        }
    }
    if (def.valueKind == kHexKind && def.ratio == 1) {
        return FormatText("0x%04X", static_cast<unsigned>(value) & 0xFFFF);
    }
    return FormatScaledValue(def.ratio, value);
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<std::string> Fields(const ParamListingRow& row) {
    return {row.code, row.name, row.value, row.defaultValue, row.differs ? "*" : ""};
}

std::string Join(const std::vector<std::string>& fields, const char* separator, bool csv) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        line += csv ? CsvField(fields[i]) : fields[i];
    }
    return line;
}

std::string Listing(const std::vector<ParamListingRow>& rows, const char* separator,
                    const char* lineEnd, bool csv) {
    std::string text =
        Join(std::vector<std::string>(std::begin(kHeader), std::end(kHeader)), separator, csv) +
        lineEnd;
    for (const ParamListingRow& row : rows)
        text += Join(Fields(row), separator, csv) + lineEnd;
    return text;
}

}  // namespace

std::vector<ParamListingRow> ListParameters(const ParamValueTable& table) {
    std::vector<ParamListingRow> rows;
    const FunctionCodeTable* defs = table.Table();
    if (defs == nullptr) return rows;
    for (int g = 0; g < kGroupCount; ++g) {
        if (table.GetGroupState(g) != GroupState::Loaded) continue;
        for (int i = 0; i < defs->GetCount(g); ++i) {
            const FunctionCodeDef& def = *defs->Find(g, i);
            if (def.readLevel == kHiddenReadLevel || def.ratio == 0) continue;
            const int32_t value = table.GetValue(g, i).value;
            rows.push_back({FormatText("P%X.%02d", g, def.subCode), def.name,
                            DisplayText(def, value), DisplayText(def, def.defaultValue),
                            value != def.defaultValue});
        }
    }
    return rows;
}

std::string ListingText(const std::vector<ParamListingRow>& rows) {
    return Listing(rows, "\t", "\n", false);
}

std::string ListingCsv(const std::vector<ParamListingRow>& rows) {
    return Listing(rows, ",", "\r\n", true);
}

}  // namespace vantaro
