#include "config/config_workbook.h"

#include "config/channel_loaders.h"
#include "config/function_code_loader.h"

namespace vantaro {

int LoadConfigWorkbook(const std::string& workbookPath, ConfigTables& tables, Ui& ui) {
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
