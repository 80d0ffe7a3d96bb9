#pragma once

#include <string>

namespace vantaro {

class CExcelSheet;
class FunctionCodeTable;
class Ui;

// Loads one function-code sheet of the workbook into table. 0 when the whole sheet loaded;
// -1 on the first fault, after its message (records added before it stay). An empty path or
// sheet name gives -1 without a message.
int LoadFunctionCodeSheet(const std::string& workbookPath, const std::string& sheetName,
                          FunctionCodeTable& table, Ui& ui);
// The same for a sheet already read; sheetName serves the messages.
int LoadFunctionCodeRows(const CExcelSheet& sheet, const std::string& sheetName,
                         FunctionCodeTable& table, Ui& ui);

// A cell's number scaled by ratio: with ratio 1 its leading integer, otherwise the decimal
// number times ratio as a double, truncated toward zero (0.29 at 100 gives 28).
long long ScaledCellValue(const std::string& text, int ratio);

}  // namespace vantaro
