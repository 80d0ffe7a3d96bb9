#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

class ParamPage;

// The description line that stands for an enumeration value: the first that starts with the
// value's number ("3:加速"), or -1. A line such as "个位:..." stands for no value.
int EnumLineOf(const std::vector<std::string>& lines, int32_t value);

// The lines one under the other as options: the line of the marked value behind "● ", the
// others behind "○ ".
std::string EnumLinesTip(const std::vector<std::string>& lines, std::optional<int32_t> marked);

// The tooltip of a page list cell: an enumeration parameter's lines under its default and its
// current value, that value's line marked (none for a hidden value); "" for any other cell.
std::string PageCellTip(const ParamPage& page, int row, int column);

}  // namespace vantaro
