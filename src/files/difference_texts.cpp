/*
 * Turns the differences a comparison found into text. DifferenceText gives one cell per column,
 * looked up by the difference's group and position in the function-code table. DifferencesCsv
 * builds each row by asking DifferenceText for every column, so the list and the saved file show
 * the same texts.
 */
#include "files/difference_texts.h"

#include "base/format_text.h"
#include "config/function_code_table.h"
#include "files/display_text.h"

namespace vantaro {

namespace {

constexpr const char* kHeaders[kDifferenceColumns] = {"功能码", "名称", "变频器值", "文件值",
                                                      "下载"};

}  // namespace

const char* DifferenceHeader(int column) {
    // Any column outside 0..kDifferenceColumns-1, negatives included, gets an empty header rather
    // than an index past kHeaders.
    return column >= 0 && column < kDifferenceColumns ? kHeaders[column] : "";
}

std::string DifferenceText(const FunctionCodeTable& defs, const ParamDifference& difference,
                           int column) {
    const FunctionCodeDef* def = defs.Find(difference.group, difference.position);
    // A difference whose definition is not in the table gets an empty cell in every column, so its
    // CSV row is only commas.
    if (def == nullptr) return "";
    switch (column) {
        case 0:
            return FormatText("P%X.%02d", difference.group, def->subCode);
        case 1:
            return def->name;
        case 2:
            return DisplayValueText(*def, difference.drive);
        case 3:
            return DisplayValueText(*def, difference.file);
        case 4:
            return difference.written ? "写入" : "不写入(只读参数)";
        default:
            return "";
    }
}

std::string DifferencesCsv(const FunctionCodeTable& defs,
                           const std::vector<ParamDifference>& differences) {
    // Rows are separated by CRLF, and a final CRLF ends the last row: two differences give the
    // mark, the header, CRLF, a row, CRLF, a row, CRLF.
    std::string csv = "\xEF\xBB\xBF" +
                      CsvLine(std::vector<std::string>(std::begin(kHeaders), std::end(kHeaders)));
    for (const ParamDifference& difference : differences) {
        std::vector<std::string> fields;
        for (int column = 0; column < kDifferenceColumns; ++column)
            fields.push_back(DifferenceText(defs, difference, column));
        csv += "\r\n" + CsvLine(fields);
    }
    return csv + "\r\n";
}

}  // namespace vantaro
