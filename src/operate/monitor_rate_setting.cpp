/*
 * Shows the refresh rates of the monitor's selected slot as a three-column list and lets a double
 * click change one. The slot is fixed at construction, but the node is read from the monitor on
 * each call, so the title and cells follow whichever node that slot holds now. Rates are read from
 * the node table, while changes go through the monitor's SetItemRate.
 */
#include "operate/monitor_rate_setting.h"

#include <vector>

#include "base/format_text.h"
#include "base/param_edit_record.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "nodes/node_table.h"
#include "operate/run_param_monitor.h"

namespace vantaro {

namespace {

constexpr const char* kRateHeaders[MonitorRateSetting::kColumns] = {"序号", "名称", "速度"};
constexpr int kRateWidths[MonitorRateSetting::kColumns] = {40, 220, 60};

// Built once on the first call. Its static lifetime keeps the pointer stored in ParamEditRecord
// valid while the editor runs; each line reads "index:text".
const std::vector<std::string>& RateLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> texts;
        for (int rate = 0; rate < kRefreshRateCount; ++rate)
            texts.push_back(FormatText("%d:%s", rate, kRefreshRateTexts[rate]));
        return texts;
    }();
    return lines;
}

}  // namespace

MonitorRateSetting::MonitorRateSetting(RunParamMonitor& monitor, CCommEngine& engine,
                                       SharedCommSettings& settings, NodeTable& nodes, Ui& ui)
    : monitor_(monitor),
      engine_(engine),
      settings_(settings),
      nodes_(nodes),
      ui_(ui),
      slot_(monitor.SelectedSlot()) {}

int MonitorRateSetting::Node() const {
    return monitor_.GetSlotNode(slot_);
}

std::string MonitorRateSetting::Title() const {
    return FormatText("监控速度设置[站点 %d]", Node());
}

int MonitorRateSetting::RowCount() const {
    // Monitor rows before kFirstItem carry no rate. For example, 10 monitor rows give 6 rate rows,
    // and fewer than 4 give 0.
    const int rows = monitor_.RowCount() - kFirstItem;
    return rows > 0 ? rows : 0;
}

const char* MonitorRateSetting::ColumnHeader(int column) {
    return (column >= 0 && column < kColumns) ? kRateHeaders[column] : "";
}

int MonitorRateSetting::ColumnWidth(int column) {
    return (column >= 0 && column < kColumns) ? kRateWidths[column] : 0;
}

std::string MonitorRateSetting::CellText(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    const int item = row + kFirstItem;
    switch (column) {
        case 0:
            // Shows the row, which is the item number minus kFirstItem.
            return FormatText("%2d", row);
        case 1: {
            const std::string* name = monitor_.Table().GetName(item);
            return name != nullptr ? *name : std::string();
        }
        case 2:
            // The rate stays blank while the slot's node is absent.
            if (!nodes_.IsPresent(Node())) return {};
            return FormatText("%u", nodes_.GetRefreshRate(Node(), item));
        default:
            return {};
    }
}

bool MonitorRateSetting::OnDoubleClick(int row) {
    if (row < 0 || row >= RowCount()) return false;
    // Refusals come in this order: a row outside the list, a closed line, then listen mode. Each
    // one leaves the rate unchanged.
    if (!engine_.CommOpen()) {
        ui_.message("目前处于离线状态, 无法设置监控速度");
        return false;
    }
    if (settings_.Load().WorkMode == kWorkModeListen) {
        ui_.message("目前是监控状态, 无法设置监控速度");
        return false;
    }
    const int item = row + kFirstItem;
    const int node = Node();
    const auto current = static_cast<int32_t>(nodes_.GetRefreshRate(node, item));
    const std::string* name = monitor_.Table().GetName(item);
    ParamEditRecord record;
    record.codeLabel = "索引";
    record.code = FormatText("%d", row);
    record.desc = FormatText("[%s]的速度", name != nullptr ? name->c_str() : "");
    record.value = current;
    record.lines = &RateLines();
    record.lineCount = kRefreshRateCount;
    // A cancelled edit or an unchanged value returns false, so the list is not repainted.
    if (!ui_.editEnum(record) || record.value == current) return false;
    if (record.value < 0 || record.value >= kRefreshRateCount) {
        ui_.message(FormatText("输入值非法,应该在%d与%d之间", 0, kRefreshRateCount));
        return false;
    }
    // The item is the row shifted by kFirstItem; for example, row 0 sets item 4.
    monitor_.SetItemRate(slot_, item, static_cast<uint32_t>(record.value));
    return true;
}

}  // namespace vantaro
