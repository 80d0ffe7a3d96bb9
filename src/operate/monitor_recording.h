#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace vantaro {

class RunParamMonitor;
class Ui;

// A value column of a table of the monitor's values: its slot and monitor item.
struct MonitorColumn {
    int slot;
    int item;
};

// "记录到文件": the monitor's values as CSV (UTF-8), one row per repaint, which comes only
// when something changed, and none when no quantity has a reading. The columns are the local time
// with milliseconds, then each quantity of each monitored node. Window thread only.
class MonitorRecording {
  public:
    MonitorRecording(RunParamMonitor& monitor, Ui& ui);

    bool Recording() const { return out_.is_open(); }
    // Asks for a file and starts; when recording, stops.
    void OnRecordCommand();

  private:
    void WriteRow();
    void Stop(const char* why);

    RunParamMonitor& monitor_;
    Ui& ui_;
    std::ofstream out_;
    std::vector<MonitorColumn> columns_;
    int nodes_[2] = {0, 0};
};

// The local time as "2026-12-13 09:30:00.125".
std::string LocalTimeText();

// Every quantity of every monitored node, in slot and item order.
std::vector<MonitorColumn> MonitorColumns(const RunParamMonitor& monitor);
// "时间", then each column's quantity name with its node: "运行频率(Hz)[节点1]".
std::vector<std::string> MonitorHeader(const RunParamMonitor& monitor,
                                       const std::vector<MonitorColumn>& columns);
// The local time, then each column's value in display units; an empty cell for a quantity
// whose last read failed or that was not read since.
std::vector<std::string> MonitorRow(const RunParamMonitor& monitor,
                                    const std::vector<MonitorColumn>& columns);

}  // namespace vantaro
