#pragma once

#include <string>

namespace vantaro {

// The leading decimal integer of a cell as atoi reads it (blanks, sign, digits; 0 when there
// is none), held within the range of long long.
long long LeadingInteger(const std::string& text);
// The leading decimal number of a cell, fraction allowed; 0 when there is none.
double LeadingNumber(const std::string& text);
// 0..15 for a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);

}  // namespace vantaro
