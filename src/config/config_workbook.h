#pragma once

#include <array>
#include <string>

#include "config/drive_types.h"
#include "config/function_code_table.h"
#include "config/monitor_table.h"
#include "config/scope_channel_tables.h"

namespace vantaro {

class Ui;

inline constexpr const char* kWorkbookFileName = "ZENTRA参数配置表.xls";
inline constexpr const char* kMonitorSheetName = "状态参数";
inline constexpr const char* kAnalogScopeSheetName = "模拟示波";
inline constexpr const char* kTerminalScopeSheetName = "端子示波";

// The drive types in the order start-up reads their function-code sheets.
inline constexpr std::array<uint32_t, kDriveTypeCount> kFunctionCodeLoadOrder = {0, 2, 1, 3,
                                                                                 4, 5, 6, 7};

// Everything the workbook defines, owned by the application. Several megabytes: allocate it
// on the heap (std::make_unique<ConfigTables>()).
struct ConfigTables {
    std::array<FunctionCodeTable, kDriveTypeCount> functionCodes;  // by drive type index
    MonitorTable monitor;
    AnalogChannelTable analog;
    TerminalChannelTable terminal;
};

// Loads the eleven sheets in start-up order: the function-code sheets of drive types 0, 2,
// 1, 3, 4, 5, 6, 7, then the monitor, analog and terminal sheets. Stops at the first failing
// sheet after its loader's message and returns -1; 0 when all loaded.
int LoadConfigWorkbook(const std::string& workbookPath, ConfigTables& tables, Ui& ui);

}  // namespace vantaro
