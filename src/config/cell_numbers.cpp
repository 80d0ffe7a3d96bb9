/*
 * Reads the leading decimal integer or number of a cell text with strtoll and strtod, and maps a
 * single character to its hexadecimal digit value.
 */
#include "config/cell_numbers.h"

#include <cstdlib>

namespace vantaro {

long long LeadingInteger(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);  // saturates on overflow
}

double LeadingNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace vantaro
