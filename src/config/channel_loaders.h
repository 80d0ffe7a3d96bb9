#pragma once

#include <string>

namespace vantaro {

class MonitorTable;
struct AnalogChannelTable;
struct TerminalChannelTable;
class Ui;

// Each loads its sheet into the table: 0 when loaded, -1 on the first fault after its
// message. An empty path or sheet name gives -1 without a message.
int LoadMonitorSheet(const std::string& workbookPath, const std::string& sheetName,
                     MonitorTable& table, Ui& ui);
int LoadAnalogScopeSheet(const std::string& workbookPath, const std::string& sheetName,
                         AnalogChannelTable& table, Ui& ui);
int LoadTerminalScopeSheet(const std::string& workbookPath, const std::string& sheetName,
                           TerminalChannelTable& table, Ui& ui);

}  // namespace vantaro
