/*
 * Fills the monitor, analog-scope and terminal-scope tables from their worksheets. Each loader
 * reads the sheet through CExcelSheet, skips row 0 with the column names, and checks every later
 * row's cell count and then its cells left to right. The first fault is shown through Ui and ends
 * the load with -1, leaving the rows already taken in the table. The analog and terminal loaders
 * reset their table first and write at table.count, while the monitor loader sets up the node rows
 * and then adds each item.
 */
#include "config/channel_loaders.h"

#include <cstdint>

#include "base/fixed_text.h"
#include "base/format_text.h"
#include "base/ui.h"
#include "config/cell_numbers.h"
#include "config/excel_sheet.h"
#include "config/monitor_table.h"
#include "config/scope_channel_tables.h"

namespace vantaro {

namespace {

// Expected cells per row. CExcelSheet drops blank cells, so a row with an empty field counts short
// and fails the count check.
constexpr int kMonitorCells = 5;
constexpr int kAnalogCells = 3;
constexpr int kTerminalCells = 4;
// The most sheet rows read, leaving kMonitorNodeRows of kMonitorSlots for the node rows.
constexpr int kMaxMonitorRows = kMonitorSlots - kMonitorNodeRows;
constexpr uint32_t kHighestRate = 7;
constexpr uint32_t kHighestBit = 15;

// Casts the leading integer to 32 bits, so "-1" becomes 0xFFFFFFFF; the address checks below catch
// only a zero or non-numeric cell.
uint32_t CellWord(const CExcelSheet& sheet, int row, int cell) {
    return static_cast<uint32_t>(LeadingInteger(sheet.GetCell(row, cell)));
}

// Truncates to 16 bits: 65536 becomes 0 and fails the ratio check, while 70000 becomes 4464 and
// passes.
int16_t CellRatio(const CExcelSheet& sheet, int row, int cell) {
    return static_cast<int16_t>(LeadingInteger(sheet.GetCell(row, cell)));
}

// Shows the message and returns -1, so each loader can return it directly.
int Fail(Ui& ui, const std::string& text) {
    ui.message(text);
    return -1;
}

}  // namespace

int LoadMonitorSheet(const std::string& workbookPath, const std::string& sheetName,
                     MonitorTable& table, Ui& ui) {
    if (workbookPath.empty() || sheetName.empty()) return -1;
    CExcelSheet sheet;
    if (!sheet.ReadSheet(workbookPath, sheetName)) {
        return Fail(ui, FormatText("加载监控参数文件失败,[%s]的[%s]页面不存在",
                                   workbookPath.c_str(), sheetName.c_str()));
    }
    table.SetNodeRows();
    // Row 0 holds the column names; at most kMaxMonitorRows rows follow, and any beyond are
    // ignored without a message.
    for (int row = 1; row < sheet.GetRowCount() && row <= kMaxMonitorRows; ++row) {
        // The one-based line number used in messages. It counts only the lines CExcelSheet keeps,
        // so it matches the spreadsheet's line only when no blank line comes before it.
        const int line = row + 1;
        const int cells = sheet.GetColumnCount(row);
        if (cells != kMonitorCells) {
            return Fail(ui,
                        FormatText("加载监控参数, 配置文件的第[%d]行列数为[%d],不是[%d],所以失败!!",
                                   line, cells, kMonitorCells));
        }
        MonitorItem item;
        // Cell 0 is not read; the address is the second cell.
        item.address = CellWord(sheet, row, 1);
        if (item.address == 0) {
            return Fail(
                ui,
                FormatText("加载监控参数, 配置文件的第[%d]行[%d]列的地址非法,所以失败!!", line, 1));
        }
        item.name = FitFixedText(sheet.GetCell(row, 2));
        if (item.name.empty()) {
            return Fail(
                ui, FormatText("加载监控参数, 配置文件的第[%d]行[%d]列的名称字符串为空,所以失败!!",
                               line, 2));
        }
        item.ratio = CellRatio(sheet, row, 3);
        if (item.ratio == 0) {
            return Fail(
                ui, FormatText("加载监控参数, 配置文件的第[%d]行[%d]列的倍率信息非法,所以失败!!",
                               line, 3));
        }
        const long long rate = LeadingInteger(sheet.GetCell(row, 4));
        if (rate < 0 || rate > kHighestRate) {
            return Fail(ui, FormatText("加载监控参数, 配置文件的第[%d]行[%d]列的更新速度信息非法,"
                                       "应该在[%d]与[%d]之间,所以失败!!",
                                       line, 4, 0, static_cast<int>(kHighestRate)));
        }
        item.defaultRate = static_cast<uint32_t>(rate);
        table.Add(item);
    }
    return 0;
}

int LoadAnalogScopeSheet(const std::string& workbookPath, const std::string& sheetName,
                         AnalogChannelTable& table, Ui& ui) {
    if (workbookPath.empty() || sheetName.empty()) return -1;
    CExcelSheet sheet;
    if (!sheet.ReadSheet(workbookPath, sheetName)) {
        return Fail(ui, FormatText("加载模拟量示波器配置信息失败,[%s]的[%s]页面不存在",
                                   workbookPath.c_str(), sheetName.c_str()));
    }
    const char* name = sheetName.c_str();
    // Reset so that a reload starts from an empty table instead of appending to the previous
    // channels.
    table = AnalogChannelTable{};
    // At most kMaxScopeChannels rows are taken, so table.count stays within that many channels.
    for (int row = 1; row < sheet.GetRowCount() && row <= kMaxScopeChannels; ++row) {
        const int line = row + 1;
        const int cells = sheet.GetColumnCount(row);
        if (cells != kAnalogCells) {
            return Fail(ui,
                        FormatText("加载模拟量示波器参数, [%s]页面的第[%d]行列数为[%d],不是[%d],"
                                   "所以失败!!",
                                   name, line, cells, kAnalogCells));
        }
        // Filled in place before validation; a failing row leaves its partial entry at index
        // count, outside the counted channels.
        AnalogChannel& channel = table.channels[table.count];
        channel.address = CellWord(sheet, row, 0);
        if (channel.address == 0) {
            return Fail(
                ui, FormatText("加载模拟量示波器参数,[%s]页面的第[%d]行[%d]列的地址非法,所以失败!!",
                               name, line, 0));
        }
        channel.name = FitFixedText(sheet.GetCell(row, 1));
        if (channel.name.empty()) {
            return Fail(ui,
                        FormatText("加载模拟量示波器参数,[%s]页面的第[%d]行[%d]列的名称字符串为空,"
                                   "所以失败!!",
                                   name, line, 1));
        }
        channel.ratio = CellRatio(sheet, row, 2);
        if (channel.ratio == 0) {
            return Fail(ui,
                        FormatText("加载模拟量示波器参数,[%s]页面的第[%d]行[%d]列的倍率信息非法,"
                                   "所以失败!!",
                                   name, line, 2));
        }
        // Counted only after every check has passed.
        ++table.count;
    }
    return 0;
}

int LoadTerminalScopeSheet(const std::string& workbookPath, const std::string& sheetName,
                           TerminalChannelTable& table, Ui& ui) {
    if (workbookPath.empty() || sheetName.empty()) return -1;
    CExcelSheet sheet;
    if (!sheet.ReadSheet(workbookPath, sheetName)) {
        return Fail(ui, FormatText("加载开关量示波器配置信息失败,[%s]的[%s]页面不存在",
                                   workbookPath.c_str(), sheetName.c_str()));
    }
    const char* name = sheetName.c_str();
    table = TerminalChannelTable{};
    for (int row = 1; row < sheet.GetRowCount() && row <= kMaxScopeChannels; ++row) {
        const int line = row + 1;
        const int cells = sheet.GetColumnCount(row);
        if (cells != kTerminalCells) {
            return Fail(ui,
                        FormatText("加载开关量示波器参数, [%s]页面的第[%d]行列数为[%d],不是[%d],"
                                   "所以失败!!",
                                   name, line, cells, kTerminalCells));
        }
        TerminalChannel& channel = table.channels[table.count];
        channel.address = CellWord(sheet, row, 0);
        if (channel.address == 0) {
            return Fail(
                ui, FormatText("加载开关量示波器参数,[%s]页面的第[%d]行[%d]列的地址非法,所以失败!!",
                               name, line, 0));
        }
        channel.name = FitFixedText(sheet.GetCell(row, 1));
        if (channel.name.empty()) {
            return Fail(ui,
                        FormatText("加载开关量示波器参数,[%s]页面的第[%d]行[%d]列的名称字符串为空,"
                                   "所以失败!!",
                                   name, line, 1));
        }
        const long long direction = LeadingInteger(sheet.GetCell(row, 2));
        if (direction < 0 || direction > 1) {
            return Fail(
                ui, FormatText("加载模拟量示波器参数,[%s]页面的第[%d]行[%d]列的输入/输出信息为[%d],"
                               "应该在0与[%d]之间,所以失败!!",
                               name, line, 2, static_cast<int>(direction), 2));
        }
        channel.direction = static_cast<uint32_t>(direction);
        // Only the low byte of the cell names the bit.
        const uint32_t bit = CellWord(sheet, row, 3) & 0xFF;
        // With only the low byte kept, a cell of 261 (0x105) yields bit 5 and passes, while 16
        // fails.
        if (bit > kHighestBit) {
            return Fail(ui,
                        FormatText("加载模拟量示波器参数,[%s]页面的第[%d]行[%d]列的位信息为[%d],"
                                   "超过了15,所以失败!!",
                                   name, line, 3, static_cast<int>(bit)));
        }
        channel.bit = static_cast<uint8_t>(bit);
        ++table.count;
    }
    return 0;
}

}  // namespace vantaro
