#pragma once

#include <string>

namespace vantaro {

// printf into a string, for the fixed message formats.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vantaro
