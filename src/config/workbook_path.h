#pragma once

#include <string>

namespace vantaro {

// The workbook to use when none is named: the one in the current directory, else the one
// beside the program, else the one this build generated.
std::string DefaultWorkbookPath();

}  // namespace vantaro
