#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/console_ui.h"

namespace vantaro {

// Counts the messages instead of printing them.
class CountingUi : public ConsoleUi {
  public:
    CountingUi() : ConsoleUi(stderr) {}
    void message(const std::string&) override { ++messages; }
    int messages = 0;
};

// The file each input is written to, named for the harness; removed when the fuzzer ends.
struct InputFile {
    explicit InputFile(const std::string& name)
        : path((std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
                   .string()) {}
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    const std::string path;
};

}  // namespace vantaro
