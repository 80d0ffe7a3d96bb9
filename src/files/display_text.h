#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantaro {

struct FunctionCodeDef;

// A stored value as the user reads it: in display units, an enumeration by its line when it
// has one, hexadecimal as "0x%04X".
std::string DisplayValueText(const FunctionCodeDef& def, int32_t value);

// Fields as one CSV line (RFC 4180: quoted where they must be), without its line end.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace vantaro
