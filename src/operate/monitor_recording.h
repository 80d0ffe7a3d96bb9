#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vantaro {

class RunParamMonitor;
class Ui;

// "记录到文件": the monitor's values as CSV (UTF-8), one row per repaint, which comes only
// when something changed. The columns are the local time with milliseconds, then each
// quantity of each monitored node. Window thread only.
class MonitorRecording {
  public:
    MonitorRecording(RunParamMonitor& monitor, Ui& ui);

    bool Recording() const { return out_.is_open(); }
    // Asks for a file and starts; when recording, stops.
    void OnRecordCommand();
    // The columns of the nodes the monitor shows now: the header's fields.
    std::vector<std::string> Header() const;
    // The current values under those columns, after the time.
    std::vector<std::string> Row() const;

  private:
    void WriteRow();
    void Stop(const char* why);

    RunParamMonitor& monitor_;
    Ui& ui_;
    std::ofstream out_;
    // (slot, item) of every value column.
    std::vector<std::pair<int, int>> columns_;
    int nodes_[2] = {0, 0};
};

// The local time as "2026-12-13 09:30:00.125".
std::string LocalTimeText();

}  // namespace vantaro
