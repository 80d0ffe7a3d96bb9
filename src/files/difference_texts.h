#pragma once

#include <string>
#include <vector>

#include "files/param_download.h"

namespace vantaro {

class FunctionCodeTable;

// The comparison list's columns: "功能码" (by sub-code), "名称", "变频器值", "文件值", "下载".
inline constexpr int kDifferenceColumns = 5;
const char* DifferenceHeader(int column);
// A cell: values in display units, an enumeration by its line, hexadecimal as "0x%04X"; the
// last column says whether a download writes the parameter.
std::string DifferenceText(const FunctionCodeTable& defs, const ParamDifference& difference,
                           int column);
// The list as CSV in UTF-8 with a byte-order mark (which spreadsheet programs need to read
// Chinese texts): the header row, then one row per difference.
std::string DifferencesCsv(const FunctionCodeTable& defs,
                           const std::vector<ParamDifference>& differences);

}  // namespace vantaro
