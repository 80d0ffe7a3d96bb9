#pragma once

#include <string>
#include <vector>

namespace vantaro {

struct ProgramRun {
    int status = -1;  // exit status
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a program with arguments (no shell), input on its standard input, and collects its
// output and exit status.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::string& input = "");

}  // namespace vantaro
