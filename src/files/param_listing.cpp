/*
 * Turns a parameter table into listing rows and renders them as tab-separated text or as CSV.
 * ListParameters builds one row per shown parameter of each loaded group. ListingText and
 * ListingCsv both go through Listing, which writes the header line from kHeader, then each row's
 * Fields in the same column order.
 */
#include "files/param_listing.h"

#include "base/format_text.h"
#include "config/function_code_table.h"
#include "files/display_text.h"
#include "params/param_value_table.h"

namespace vantaro {

namespace {

const char* const kHeader[] = {"功能码", "名称", "当前值", "缺省值", "不同", "超出范围"};

std::vector<std::string> Fields(const ParamListingRow& row) {
    return {row.code,
            row.name,
            row.value,
            row.defaultValue,
            row.differs ? "*" : "",
            row.outOfRange ? "*" : ""};
}

// For CSV the separator is ignored and CsvLine joins and quotes the fields; otherwise the fields
// are joined as they are, with no quoting.
std::string Join(const std::vector<std::string>& fields, const char* separator, bool csv) {
    if (csv) return CsvLine(fields);
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i > 0 ? separator : "") + fields[i];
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
            // Besides hidden parameters, those with a ratio of 0 are left out, so a listing can
            // have fewer rows than the file has records.
            if (def.readLevel == kHiddenReadLevel || def.ratio == 0) continue;
            const int32_t value = table.GetValue(g, i).value;
            // differs compares the stored values, not the display texts; group 10 with sub-code 3
            // is named "PA.03".
            rows.push_back({FormatText("P%X.%02d", g, def.subCode), def.name,
                            DisplayValueText(def, value), DisplayValueText(def, def.defaultValue),
                            value != def.defaultValue, table.ValidateRange(g, i, value) != 0});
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
