/*
 * Finds the parameters of one drive type that a typed query names. The trimmed query is first
 * parsed as a code. An exact sub-code match in that group leads the result. Then every parameter
 * whose name contains the query, with ASCII letters compared in lower case, is appended in group
 * and position order. The code match is not repeated, and the scan stops at kMaxParamMatches.
 * Nothing is kept between calls.
 */
#include "params/param_search.h"

#include <optional>
#include <string_view>

#include "base/format_text.h"
#include "config/cell_numbers.h"
#include "config/function_code_table.h"

namespace vantaro {

namespace {

// Sub-codes are written with two digits; three reach past any a group of 100 can hold.
constexpr std::size_t kMaxSubCodeDigits = 3;
// A compact code needs the prefix, one group digit and at least this many sub-code digits. So
// "P10" is refused, "P100" reads as P1.00, and "PA01" reads as PA.01.
constexpr std::size_t kMinCompactDigits = 2;

struct CodeQuery {
    int group;
    uint32_t subCode;
};

// Only spaces and tabs are trimmed; other whitespace stays and makes a code fail to parse.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One to three decimal digits, so the value stays at most 999 and cannot overflow: "08" gives 8,
// "1234" and "8a" give nothing.
std::optional<uint32_t> SubCodeOf(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxSubCodeDigits) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

// One or two hexadecimal digits naming P0..PF, as a relative bound may write them.
std::optional<int> GroupOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int group = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        group = group * 16 + digit;
    }
    if (group >= kGroupCount) return std::nullopt;
    return group;
}

std::optional<CodeQuery> ParseCode(std::string_view text) {
    // With a point the prefix is optional, so "0.08" and "P0.08" parse alike. A second point lands
    // in the sub-code digits and fails.
    const bool prefixed = !text.empty() && (text.front() == 'P' || text.front() == 'p');
    if (prefixed) text.remove_prefix(1);
    const auto point = text.find('.');
    if (point != std::string_view::npos) {
        const auto group = GroupOf(text.substr(0, point));
        const auto subCode = SubCodeOf(text.substr(point + 1));
        if (!group || !subCode) return std::nullopt;
        return CodeQuery{*group, *subCode};
    }
    // Without a point the group is one digit, so "P100" can only be P1.00.
    if (!prefixed || text.size() < 1 + kMinCompactDigits) return std::nullopt;
    const auto group = GroupOf(text.substr(0, 1));
    const auto subCode = SubCodeOf(text.substr(1));
    if (!group || !subCode) return std::nullopt;
    return CodeQuery{*group, *subCode};
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

ParamMatch MatchOf(const FunctionCodeTable& table, int group, int position) {
    const FunctionCodeDef& def = *table.Find(group, position);
    return {group, position, FormatText("P%X.%02d", group, static_cast<int>(def.subCode)),
            def.name};
}

}  // namespace

std::vector<ParamMatch> FindParameters(const FunctionCodeTable& table, const std::string& query) {
    std::vector<ParamMatch> matches;
    const std::string_view text = Trimmed(query);
    if (text.empty()) return matches;
    const auto code = ParseCode(text);
    if (code) {
        // Only the first definition with that sub-code is taken; if none has it, only name matches
        // follow.
        for (int i = 0; i < table.GetCount(code->group); ++i) {
            if (table.Find(code->group, i)->subCode != code->subCode) continue;
            matches.push_back(MatchOf(table, code->group, i));
            break;
        }
    }
    const std::string needle = AsciiLower(text);
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < table.GetCount(g); ++i) {
            // The limit is checked before each append and counts the code match, so the name scan
            // can stop partway through a group.
            if (matches.size() >= kMaxParamMatches) return matches;
            if (code && g == code->group && table.Find(g, i)->subCode == code->subCode) continue;
            // Each name is lowered for each comparison. Bytes outside A..Z, as in Chinese names,
            // are compared unchanged.
            if (AsciiLower(table.Find(g, i)->name).find(needle) == std::string::npos) continue;
            matches.push_back(MatchOf(table, g, i));
        }
    }
    return matches;
}

}  // namespace vantaro
