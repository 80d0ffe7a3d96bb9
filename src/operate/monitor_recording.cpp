/*
 * Records the run-status monitor's readings to a CSV file. The command opens the file, captures
 * the column set and both slot nodes, and writes the header. After that, each monitor repaint
 * appends a timestamped row. The file closes when the command is given again, when a slot's node
 * changes, or when a write fails. Columns are captured once so that every row keeps matching the
 * header.
 */
#include "operate/monitor_recording.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "base/format_text.h"
#include "base/ui.h"
#include "files/display_text.h"
#include "operate/monitor_rate_setting.h"
#include "operate/run_param_monitor.h"

namespace vantaro {

namespace {

constexpr const char* kCsvFilter = "CSV文件(*.csv)|*.csv||";
// Written before the header so the file is read as UTF-8 text.
constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

std::string LocalTimeText() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The milliseconds within the current second: 1234 ms since the epoch gives 234, printed as
    // ".234".
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    // Fills a tm the caller owns rather than shared static storage.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return FormatText("%s.%03d", text, static_cast<int>(ms));
}

MonitorRecording::MonitorRecording(RunParamMonitor& monitor, Ui& ui) : monitor_(monitor), ui_(ui) {
    // Both handlers capture this, so the recorder must live as long as the monitor can call them.
    monitor_.ListenRepaint([this] {
        if (Recording()) WriteRow();
    });
    monitor_.ListenSlotsChanged([this] {
        if (Recording() &&
            (monitor_.GetSlotNode(0) != nodes_[0] || monitor_.GetSlotNode(1) != nodes_[1])) {
            Stop("监控节点已经改变, 记录到文件已停止");
        }
    });
}

std::vector<MonitorColumn> MonitorColumns(const RunParamMonitor& monitor) {
    std::vector<MonitorColumn> columns;
    for (int slot = 0; slot < 2; ++slot) {
        // An empty slot adds no columns. A single bound slot with 10 rows gives items 4..9 for
        // that slot alone.
        if (monitor.GetSlotNode(slot) == 0) continue;
        for (int item = MonitorRateSetting::kFirstItem; item < monitor.RowCount(); ++item)
            columns.push_back({slot, item});
    }
    return columns;
}

std::vector<std::string> MonitorHeader(const RunParamMonitor& monitor,
                                       const std::vector<MonitorColumn>& columns) {
    std::vector<std::string> fields{"时间"};
    for (const MonitorColumn& column : columns) {
        // Each header takes the monitor's column 1 text for the item, followed by the slot's node.
        fields.push_back(FormatText("%s[节点%d]", monitor.CellText(column.item, 1).c_str(),
                                    monitor.GetSlotNode(column.slot)));
    }
    return fields;
}

std::vector<std::string> MonitorRow(const RunParamMonitor& monitor,
                                    const std::vector<MonitorColumn>& columns) {
    std::vector<std::string> fields{LocalTimeText()};
    for (const MonitorColumn& column : columns)
        fields.push_back(monitor.ReadingText(column.slot, column.item));
    return fields;
}

void MonitorRecording::OnRecordCommand() {
    if (Recording()) {
        // A second command stops recording silently.
        Stop(nullptr);
        return;
    }
    if (monitor_.GetSlotNode(0) == 0 && monitor_.GetSlotNode(1) == 0) {
        ui_.message("没有监控节点, 无法记录到文件");
        return;
    }
    const auto path = ui_.saveFileName(kCsvFilter, "csv", "");
    if (!path) return;
    out_.open(*path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        out_.close();
        ui_.message(FormatText("创建记录文件[%s]失败", path->c_str()));
        return;
    }
    columns_ = MonitorColumns(monitor_);
    // Remembered for the slot-change check in the constructor's handler.
    for (int slot = 0; slot < 2; ++slot)
        nodes_[slot] = monitor_.GetSlotNode(slot);
    // Lines end in "\r\n" written by hand; binary mode keeps them from being translated.
    out_ << kUtf8Mark << CsvLine(MonitorHeader(monitor_, columns_)) << "\r\n";
    out_.flush();
}

void MonitorRecording::WriteRow() {
    const std::vector<std::string> row = MonitorRow(monitor_, columns_);
    // A row without a single reading would record a moment in which nothing was read.
    if (std::all_of(row.begin() + 1, row.end(),
                    [](const std::string& cell) { return cell.empty(); }))
        return;
    out_ << CsvLine(row) << "\r\n";
    out_.flush();
    // The stream is checked after the flush, so a failed write stops recording straight away.
    if (!out_) Stop("写记录文件失败, 记录到文件已停止");
}

void MonitorRecording::Stop(const char* why) {
    out_.close();
    // A null reason stops without a message.
    if (why != nullptr) ui_.message(why);
}

}  // namespace vantaro
