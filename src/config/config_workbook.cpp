/*
 * Checks that the workbook path names an existing regular file, then loads its sheets one after
 * another into ConfigTables and stops at the first loader that does not return 0.
 */
#include "config/config_workbook.h"

#include <sys/stat.h>

#include "base/format_text.h"
#include "base/ui.h"
#include "config/channel_loaders.h"
#include "config/function_code_loader.h"

namespace vantaro {

int LoadConfigWorkbook(const std::string& workbookPath, ConfigTables& tables, Ui& ui) {
    // Said of the file itself, before any sheet is looked for in it.
    struct stat status {};
    if (::stat(workbookPath.c_str(), &status) != 0) {
        ui.message(FormatText("配置文件[%s]不存在", workbookPath.c_str()));
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        ui.message(FormatText("配置文件[%s]不是普通文件,不能读取", workbookPath.c_str()));
        return -1;
    }
    // kFunctionCodeLoadOrder sets only the reading order; each table is stored at
    // functionCodes[type], indexed by drive type.
    for (uint32_t type : kFunctionCodeLoadOrder) {
        if (LoadFunctionCodeSheet(workbookPath, FunctionCodeSheetName(type),
                                  tables.functionCodes[type], ui) != 0) {
            return -1;
        }
    }
    if (LoadMonitorSheet(workbookPath, kMonitorSheetName, tables.monitor, ui) != 0) return -1;
    if (LoadAnalogScopeSheet(workbookPath, kAnalogScopeSheetName, tables.analog, ui) != 0) {
        return -1;
    }
    return LoadTerminalScopeSheet(workbookPath, kTerminalScopeSheetName, tables.terminal, ui);
}

}  // namespace vantaro
