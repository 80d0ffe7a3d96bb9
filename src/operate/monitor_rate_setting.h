#pragma once

#include <string>

namespace vantaro {

class CCommEngine;
class NodeTable;
class RunParamMonitor;
class SharedCommSettings;
class Ui;

// "设置监控速度" for the monitor's selected slot: one row per quantity (monitor items from 4
// on) with its refresh rate, a double click to change it through the enumeration editor.
class MonitorRateSetting {
  public:
    static constexpr int kColumns = 3;
    static constexpr int kFirstItem = 4;

    MonitorRateSetting(RunParamMonitor& monitor, CCommEngine& engine, SharedCommSettings& settings,
                       NodeTable& nodes, Ui& ui);

    // "监控速度设置[站点 %d]".
    std::string Title() const;
    int RowCount() const;
    static const char* ColumnHeader(int column);
    static int ColumnWidth(int column);
    // "序号" (item - 4), "名称", "速度" (the rate index, while the node is present).
    std::string CellText(int row, int column) const;
    // True when the rate changed; the dialog's list repaints.
    bool OnDoubleClick(int row);

  private:
    int Node() const;

    RunParamMonitor& monitor_;
    CCommEngine& engine_;
    SharedCommSettings& settings_;
    NodeTable& nodes_;
    Ui& ui_;
    int slot_;
};

}  // namespace vantaro
