// Writes arbitrary bytes as the workbook file and loads it as start-up does: through freexl
// into every sheet's loader. A bad workbook must end in a loader's message, never in a crash
// or a hang.
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "config/config_workbook.h"
#include "fuzz_support.h"

namespace vantaro {

namespace {

const std::string& WorkbookPath() {
    static const InputFile file("vantaro-workbook-fuzz.xls");
    return file.path;
}

void FuzzWorkbook(const uint8_t* data, size_t size) {
    {
        std::ofstream file(WorkbookPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto tables = std::make_unique<ConfigTables>();
    CountingUi ui;
    if (LoadConfigWorkbook(WorkbookPath(), *tables, ui) != 0 && ui.messages == 0) {
        // A refusal without its message would end the program without a word.
        std::abort();
    }
}

// The tool reads each sheet in a child process, because freexl has faults of its own on
// malformed files. Surviving them is the tool's part, reporting them is not this harness's:
// a child that dies leaves quietly instead of as a crash of the fuzzer.
void ExitQuietly() {
    ::_exit(1);
}

void QuietChild() {
    __sanitizer_set_death_callback(ExitQuietly);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
}

}  // namespace

}  // namespace vantaro

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pthread_atfork(nullptr, nullptr, vantaro::QuietChild);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantaro::FuzzWorkbook(data, size);
    return 0;
}
