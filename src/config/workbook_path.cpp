/*
 * Tries the name in the current directory, then beside the executable read from /proc/self/exe,
 * then the build's path, else the bare name. The error_code overloads turn failures into false or
 * empty instead of throwing.
 */
#include "config/workbook_path.h"

#include <filesystem>

#include "config/config_workbook.h"

namespace vantaro {

std::string DefaultWorkbookPath() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (fs::exists(kWorkbookFileName, ignored)) return kWorkbookFileName;
    const fs::path program = fs::read_symlink("/proc/self/exe", ignored);
    if (!program.empty()) {
        const fs::path beside = program.parent_path() / kWorkbookFileName;
        if (fs::exists(beside, ignored)) return beside.string();
    }
    if (fs::exists(VANTARO_BUILD_WORKBOOK, ignored)) return VANTARO_BUILD_WORKBOOK;
    return kWorkbookFileName;
}

}  // namespace vantaro
