#include "operate/run_param_monitor.h"

#include <utility>

#include "base/format_text.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "config/drive_types.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "operate/monitor_value_text.h"

namespace vantaro {

namespace {

constexpr const char* kMonitorHeaders[RunParamMonitor::kColumns] = {"序号", "名称", "当前值1",
                                                                    "当前值2"};
constexpr int kMonitorWidths[RunParamMonitor::kColumns] = {40, 220, 60, 60};
constexpr int kTypeCheckItem = -1;

bool IsMonitorSlot(int slot) {
    return slot == 0 || slot == 1;
}

}  // namespace

RunParamMonitor::RunParamMonitor(CCommEngine& engine, NodeTable& nodes, NodeSelection& selection,
                                 const MonitorTable& table, Ui& ui, Clock& clock)
    : engine_(engine), nodes_(nodes), selection_(selection), table_(table), ui_(ui), clock_(clock) {
    selection_.Listen([this] { FollowSelection(); });
    FollowSelection();
}

RunParamMonitor::~RunParamMonitor() {
    engine_.CancelPool(TaskClass::Monitor);
}

const char* RunParamMonitor::ColumnHeader(int column) {
    return (column >= 0 && column < kColumns) ? kMonitorHeaders[column] : "";
}

int RunParamMonitor::ColumnWidth(int column) {
    return (column >= 0 && column < kColumns) ? kMonitorWidths[column] : 0;
}

bool RunParamMonitor::BindSlot(int slot, int node) {
    if (!IsMonitorSlot(slot)) return false;
    return selection_.BindSlot(slot, node);
}

void RunParamMonitor::SwapSlots() {
    selection_.SwapSlots();
}

int RunParamMonitor::GetSlotNode(int slot) const {
    if (!IsMonitorSlot(slot)) return kNoSlotNode;
    std::lock_guard guard(lock_);
    return slots_[slot].node;
}

int32_t RunParamMonitor::Value(int slot, int item) const {
    if (!IsMonitorSlot(slot) || item < 0 || item >= kMonitorSlots) return 0;
    std::lock_guard guard(lock_);
    return slots_[slot].value[item];
}

uint64_t RunParamMonitor::ReplyCount(int slot) const {
    if (!IsMonitorSlot(slot)) return 0;
    std::lock_guard guard(lock_);
    return slots_[slot].replies;
}

int RunParamMonitor::ReadTasks(int slot) const {
    if (!IsMonitorSlot(slot)) return 0;
    int tasks = 0;
    for (uint32_t period : slots_[slot].readPeriod)
        tasks += period != 0 ? 1 : 0;
    return tasks;
}

void RunParamMonitor::FollowSelection() {
    const int want[2] = {selection_.SlotNode(0), selection_.SlotNode(1)};
    const int had[2] = {GetSlotNode(0), GetSlotNode(1)};
    if (want[0] == had[0] && want[1] == had[1]) return;
    if (want[0] == had[1] && want[1] == had[0]) {
        // The tasks stay: a reply finds its slot by its node.
        std::lock_guard guard(lock_);
        std::swap(slots_[0], slots_[1]);
        MarkAllLocked(slots_[0]);
        MarkAllLocked(slots_[1]);
    } else {
        bool changed[2] = {false, false};
        // Every removal before any addition: a node that moves between the slots keeps the
        // tasks added for its new slot.
        for (int s = 0; s < 2; ++s) {
            if (want[s] == had[s]) continue;
            changed[s] = true;
            RemoveTasks(s);
            std::lock_guard guard(lock_);
            slots_[s].node = want[s];
            slots_[s].value.fill(0);
            slots_[s].replies = 0;
            MarkAllLocked(slots_[s]);
        }
        for (int s = 0; s < 2; ++s) {
            if (changed[s] && want[s] != 0) AddTasks(s);
        }
    }
    for (const auto& listener : slotsChanged_)
        listener();
    Repaint();
}

void RunParamMonitor::AddTasks(int slot) {
    MonitorSlot& bound = slots_[slot];
    const int node = bound.node;
    for (int item = 0; item < RowCount(); ++item) {
        const int32_t address = table_.GetAddress(item);
        const uint32_t rate = nodes_.GetRefreshRate(node, item);
        if (address < 0 || rate == 0 || rate >= kRefreshRateCount) continue;
        const uint32_t period = kRefreshRatePeriodsMs[rate];
        const Completion done =
            Bind<&RunParamMonitor::OnMonitorReply>(*this, ReplyContext{static_cast<int16_t>(item)});
        if (engine_.AddPeriodicTask(TaskClass::Monitor, node, kFunctionRead, address, done,
                                    period) == 0) {
            bound.readPeriod[item] = period;
        }
    }
    const Completion typeCheck =
        Bind<&RunParamMonitor::OnMonitorReply>(*this, ReplyContext{kTypeCheckItem});
    bound.typeWatch = engine_.AddPeriodicTask(TaskClass::Monitor, node, kFunctionRead,
                                              reg::kTypeCode, typeCheck, kTypeWatchPeriodMs) == 0;
}

void RunParamMonitor::RemoveTasks(int slot) {
    MonitorSlot& bound = slots_[slot];
    const int node = bound.node;
    constexpr TaskCallback callback = CallbackOf<&RunParamMonitor::OnMonitorReply>();
    for (int item = 0; item < kMonitorSlots; ++item) {
        if (bound.readPeriod[item] == 0) continue;
        engine_.DeleteTask(TaskClass::Monitor, node, kFunctionRead, table_.GetAddress(item),
                           callback, bound.readPeriod[item]);
        bound.readPeriod[item] = 0;
    }
    if (bound.typeWatch) {
        engine_.DeleteTask(TaskClass::Monitor, node, kFunctionRead, reg::kTypeCode, callback,
                           kTypeWatchPeriodMs);
        bound.typeWatch = false;
    }
}

void RunParamMonitor::RestartMonitoring() {
    for (int s = 0; s < 2; ++s) {
        if (slots_[s].node == 0) continue;
        // Going off-line removed the tasks; whatever is left is not added twice.
        RemoveTasks(s);
        AddTasks(s);
    }
}

void RunParamMonitor::SuspendMonitoring() {
    engine_.SuspendPool(TaskClass::Monitor);
}

void RunParamMonitor::ResumeMonitoring() {
    engine_.ResumePool(TaskClass::Monitor);
}

void RunParamMonitor::SetItemRate(int slot, int item, uint32_t rate) {
    if (!IsMonitorSlot(slot) || item < 0 || item >= RowCount() ||
        rate >= static_cast<uint32_t>(kRefreshRateCount)) {
        return;
    }
    MonitorSlot& bound = slots_[slot];
    const int node = bound.node;
    if (node == 0) return;
    const int32_t address = table_.GetAddress(item);
    if (bound.readPeriod[item] != 0) {
        engine_.DeleteTask(TaskClass::Monitor, node, kFunctionRead, address,
                           CallbackOf<&RunParamMonitor::OnMonitorReply>(), bound.readPeriod[item]);
        bound.readPeriod[item] = 0;
    }
    nodes_.SetRefreshRate(node, item, rate);
    if (rate == 0 || address < 0) return;
    const uint32_t period = kRefreshRatePeriodsMs[rate];
    const Completion done =
        Bind<&RunParamMonitor::OnMonitorReply>(*this, ReplyContext{static_cast<int16_t>(item)});
    if (engine_.AddPeriodicTask(TaskClass::Monitor, node, kFunctionRead, address, done, period) ==
        0) {
        bound.readPeriod[item] = period;
    }
}

void RunParamMonitor::OnMonitorReply(const ReplyContext& context, const Reply& reply) {
    if (!reply.Ok()) return;
    const int node = reply.node;
    if (context.item == kTypeCheckItem) {
        const uint32_t type = DriveTypeFromCode(static_cast<uint16_t>(reply.value));
        if (type == kNoDriveType || type == nodes_.GetDriveType(node)) return;
        nodes_.SetDriveType(node, type);
        {
            std::lock_guard guard(lock_);
            for (MonitorSlot& slot : slots_) {
                if (slot.node == node) MarkAllLocked(slot);
            }
        }
        ui_.post([this, node, type] {
            if (typeChanged_) typeChanged_(node, type);
            Repaint();
        });
        return;
    }
    if (context.item < 0 || context.item >= kMonitorSlots) return;
    // Only a status the drive can report: 0 would mark the node as gone.
    const bool statusChanged = reply.reg == reg::kRunStatus && IsValidRunStatus(reply.value) &&
                               nodes_.GetStatus(node) != static_cast<uint32_t>(reply.value);
    if (statusChanged) nodes_.SetStatus(node, static_cast<uint32_t>(reply.value));
    {
        std::lock_guard guard(lock_);
        MonitorSlot* bound = slots_[0].node == node   ? &slots_[0]
                             : slots_[1].node == node ? &slots_[1]
                                                      : nullptr;
        if (bound == nullptr) return;
        ++bound->replies;
        const int32_t value = MonitorStoredValue(table_.GetRatio(context.item), reply.value);
        if (bound->value[context.item] == value && !statusChanged) return;
        bound->value[context.item] = value;
        bound->changed.set(static_cast<size_t>(context.item));
        // The node's rows show its status.
        for (int row = 0; statusChanged && row < kMonitorNodeRows; ++row)
            bound->changed.set(static_cast<size_t>(row));
    }
    // Nothing to paint for a value that stayed as it was.
    if (throttle_.Changed(clock_.Now())) ui_.post([this] { Repaint(); });
}

void RunParamMonitor::OnTick() {
    if (throttle_.Tick(clock_.Now())) Repaint();
}

void RunParamMonitor::MarkAllLocked(MonitorSlot& slot) const {
    for (int item = 0; item < RowCount(); ++item)
        slot.changed.set(static_cast<size_t>(item));
}

void RunParamMonitor::Repaint() {
    changedCells_.clear();
    {
        std::lock_guard guard(lock_);
        for (int s = 0; s < 2; ++s) {
            for (int item = 0; item < RowCount(); ++item) {
                if (slots_[s].changed.test(static_cast<size_t>(item)))
                    changedCells_.push_back({s, item});
            }
            slots_[s].changed.reset();
        }
    }
    for (const auto& listener : repaintListeners_)
        listener();
    changedCells_.clear();
}

std::string RunParamMonitor::CellText(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    switch (column) {
        case 0:
            return FormatText("%2d", row);
        case 1: {
            const std::string* name = table_.GetName(row);
            return name != nullptr ? *name : std::string();
        }
        case 2:
        case 3: {
            int node = 0;
            int32_t value = 0;
            {
                std::lock_guard guard(lock_);
                node = slots_[column - 2].node;
                value = slots_[column - 2].value[row];
            }
            if (row < kMonitorNodeRows) return NodeSummaryText(nodes_, node, row);
            if (node == 0 || !nodes_.IsPresent(node)) return {};
            return MonitorValueText(table_.GetRatio(row), value);
        }
        default:
            return {};
    }
}

bool RunParamMonitor::OnRightClick(int column) {
    if (column != 2 && column != 3) return false;
    const int node = GetSlotNode(column - 2);
    if (node < 1 || node > 247) return false;
    selectedSlot_ = column - 2;
    return true;
}

}  // namespace vantaro
