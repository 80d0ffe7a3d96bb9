/*
 * Mirrors the selection's two monitor slots. A slot bound to a node gets a periodic read per
 * quantity at its refresh rate and a watch of the drive's type code, all in the engine's Monitor
 * pool. Replies arrive on the communication thread and update readings and changed bits under
 * lock_. RepaintSoon and OnTick go through the throttle to Repaint, which hands the changed cells
 * to the listeners. Quantities in a block the drive refused lose their periodic reads and are
 * asked alone, one per slot at a time; those refused again stay unread while the slot is bound.
 */
#include "operate/run_param_monitor.h"

#include <utility>

#include "base/format_text.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "config/drive_types.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "operate/monitor_value_text.h"

namespace vantaro {

namespace {

// Columns 0 and 1 show the row number and quantity name; columns 2 and 3 show slots 0 and 1.
constexpr const char* kMonitorHeaders[RunParamMonitor::kColumns] = {"序号", "名称", "当前值1",
                                                                    "当前值2"};
constexpr int kMonitorWidths[RunParamMonitor::kColumns] = {40, 220, 60, 60};
// Item of the type-code watch's context, below every quantity row.
constexpr int kTypeCheckItem = -1;
constexpr int kOnlineRow = 3;
// Shown for a present node's quantity that has no value text.
constexpr const char* kNoReading = "--";

bool IsMonitorSlot(int slot) {
    return slot == 0 || slot == 1;
}

// A refusal by the drive itself, as opposed to a failure of the line.
bool IsException(int32_t result) {
    return result >= 1 && result <= 0x7F;
}

}  // namespace

// Tip text: the markers set by RestartMonitoring and LineClosed get their own words, and any other
// code gets ResultText.
const char* WhyNoReading(int32_t result) {
    switch (result) {
        case kNotReadYet:
            return "尚未读取";
        case kLineClosed:
            return "目前处于离线状态";
        default:
            return ResultText(result);
    }
}

RunParamMonitor::RunParamMonitor(CCommEngine& engine, NodeTable& nodes, NodeSelection& selection,
                                 const MonitorTable& table, Ui& ui, Clock& clock)
    : engine_(engine), nodes_(nodes), selection_(selection), table_(table), ui_(ui), clock_(clock) {
    // Slots follow the selection from the start and on every change it reports.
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
    return slots_[slot].reading[item].value;
}

QuantityReading RunParamMonitor::Reading(int slot, int item) const {
    if (!IsMonitorSlot(slot) || item < 0 || item >= kMonitorSlots) return {};
    std::lock_guard guard(lock_);
    return slots_[slot].reading[item];
}

// Node rows have no reading text; the text is empty for an unbound slot, an absent node or a
// reading that is not Fresh. Example: ratio 10 and value 123 give "12.3".
std::string RunParamMonitor::ReadingText(int slot, int item) const {
    if (!IsMonitorSlot(slot) || item < kMonitorNodeRows || item >= RowCount()) return {};
    const QuantityReading reading = Reading(slot, item);
    const int node = GetSlotNode(slot);
    if (node == 0 || !nodes_.IsPresent(node) || !reading.Fresh()) return {};
    return MonitorValueText(table_.GetRatio(item), reading.value);
}

// Counts the quantities with a periodic read; the type watch and lone reads are not counted.
int RunParamMonitor::ReadTasks(int slot) const {
    if (!IsMonitorSlot(slot)) return 0;
    int tasks = 0;
    for (uint32_t period : slots_[slot].readPeriod)
        tasks += period != 0 ? 1 : 0;
    return tasks;
}

// Example: from {3, 5} to {5, 3} the slots swap and no task changes; from {3, 5} to {5, 0} both
// slots drop their tasks first, then slot 0 adds node 5's.
void RunParamMonitor::FollowSelection() {
    const int want[2] = {selection_.SlotNode(0), selection_.SlotNode(1)};
    const int had[2] = {GetSlotNode(0), GetSlotNode(1)};
    if (want[0] == had[0] && want[1] == had[1]) return;
    if (want[0] == had[1] && want[1] == had[0]) {
        // The tasks stay: a reply finds its slot by its node.
        std::lock_guard guard(lock_);
        std::swap(slots_[0], slots_[1]);
        // Both columns exchanged their nodes, so every row of both is repainted.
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
            MonitorSlot& bound = slots_[s];
            bound.node = want[s];
            bound.reading.fill(QuantityReading{});
            bound.refusedInBlock.reset();
            bound.askAlone.reset();
            bound.askedAlone = -1;
            // A new binding makes OnAloneReply and AnsweredAlone ignore lone answers asked under
            // the old one.
            ++bound.binding;
            MarkAllLocked(bound);
        }
        for (int s = 0; s < 2; ++s) {
            // Node 0 leaves the slot unbound, without tasks.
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
    for (int item = 0; item < RowCount(); ++item)
        AddItemTask(slot, item);
    const Completion typeCheck =
        Bind<&RunParamMonitor::OnMonitorReply>(*this, ReplyContext{kTypeCheckItem});
    // typeWatch records whether the engine took the type-code task, so RemoveTasks deletes only
    // one that exists.
    bound.typeWatch = engine_.AddPeriodicTask(TaskClass::Monitor, node, kFunctionRead,
                                              reg::kTypeCode, typeCheck, kTypeWatchPeriodMs) == 0;
}

// A quantity the drive refused alone is not asked again while the slot is bound.
void RunParamMonitor::AddItemTask(int slot, int item) {
    MonitorSlot& bound = slots_[slot];
    const int32_t address = table_.GetAddress(item);
    const uint32_t rate = nodes_.GetRefreshRate(bound.node, item);
    // Skipped without an address, with rate 0 or beyond the table, with a read already running, or
    // after a lone refusal.
    if (address < 0 || rate == 0 || rate >= kRefreshRateCount || bound.readPeriod[item] != 0 ||
        Reading(slot, item).refused) {
        return;
    }
    // The period is kept in readPeriod because deleting the task needs the same node, function,
    // address, owner and period; it stays 0 if the engine refuses.
    const uint32_t period = kRefreshRatePeriodsMs[rate];
    const Completion done =
        Bind<&RunParamMonitor::OnMonitorReply>(*this, ReplyContext{static_cast<int16_t>(item)});
    if (engine_.AddPeriodicTask(TaskClass::Monitor, bound.node, kFunctionRead, address, done,
                                period) == 0) {
        bound.readPeriod[item] = period;
    }
}

// Deletes with the keys the tasks were added with and clears them, so AddTasks can add them again;
// no lone read is touched here.
void RunParamMonitor::RemoveTasks(int slot) {
    MonitorSlot& bound = slots_[slot];
    const int node = bound.node;
    const TaskOwner owner = OwnerOf<&RunParamMonitor::OnMonitorReply>(*this);
    for (int item = 0; item < kMonitorSlots; ++item) {
        if (bound.readPeriod[item] == 0) continue;
        engine_.DeleteTask(TaskClass::Monitor, node, kFunctionRead, table_.GetAddress(item), owner,
                           bound.readPeriod[item]);
        bound.readPeriod[item] = 0;
    }
    if (bound.typeWatch) {
        engine_.DeleteTask(TaskClass::Monitor, node, kFunctionRead, reg::kTypeCode, owner,
                           kTypeWatchPeriodMs);
        bound.typeWatch = false;
    }
}

// For each bound slot, readings are marked not yet read without counting an ended read, block
// refusals start over, and binding is raised so a lone answer still on its way is dropped.
void RunParamMonitor::RestartMonitoring() {
    for (int s = 0; s < 2; ++s) {
        MonitorSlot& bound = slots_[s];
        if (bound.node == 0) continue;
        // Going off-line removed the tasks, a lone read on its way too; whatever is left is
        // not added twice.
        RemoveTasks(s);
        {
            std::lock_guard guard(lock_);
            MarkStaleLocked(bound, kNotReadYet, false);
            bound.refusedInBlock.reset();
            ++bound.binding;
        }
        bound.askAlone.reset();
        bound.askedAlone = -1;
        AddTasks(s);
    }
    Repaint();
}

// Only the readings change here: each bound slot's quantities show the closed line and count an
// ended read; tasks stay as they are.
void RunParamMonitor::LineClosed() {
    {
        std::lock_guard guard(lock_);
        for (MonitorSlot& slot : slots_) {
            if (slot.node != 0) MarkStaleLocked(slot, kLineClosed, true);
        }
    }
    Repaint();
}

void RunParamMonitor::NodeDropped(int node) {
    {
        std::lock_guard guard(lock_);
        MonitorSlot* bound = SlotOfLocked(node);
        if (bound == nullptr) return;
        // The engine drops a node after time-outs in a row.
        MarkStaleLocked(*bound, result::kTimeout, true);
    }
    RepaintSoon();
}

void RunParamMonitor::MarkStaleLocked(MonitorSlot& slot, int32_t why, bool readEnded) {
    for (int item = kMonitorNodeRows; item < RowCount(); ++item) {
        QuantityReading& reading = slot.reading[static_cast<size_t>(item)];
        // A quantity refused alone keeps its result and outcome count.
        if (reading.refused) continue;
        reading.result = why;
        reading.outcomes += readEnded ? 1 : 0;
    }
    // The node's rows too: its on-line state follows the line.
    MarkAllLocked(slot);
}

void RunParamMonitor::SuspendMonitoring() {
    engine_.SuspendPool(TaskClass::Monitor);
}

void RunParamMonitor::ResumeMonitoring() {
    engine_.ResumePool(TaskClass::Monitor);
}

// Changing a rate deletes the running read and adds one with the new period; rate 0 leaves the
// quantity without a periodic read, since AddItemTask skips it.
void RunParamMonitor::SetItemRate(int slot, int item, uint32_t rate) {
    if (!IsMonitorSlot(slot) || item < 0 || item >= RowCount() ||
        rate >= static_cast<uint32_t>(kRefreshRateCount)) {
        return;
    }
    MonitorSlot& bound = slots_[slot];
    const int node = bound.node;
    if (node == 0) return;
    if (bound.readPeriod[item] != 0) {
        engine_.DeleteTask(TaskClass::Monitor, node, kFunctionRead, table_.GetAddress(item),
                           OwnerOf<&RunParamMonitor::OnMonitorReply>(*this),
                           bound.readPeriod[item]);
        bound.readPeriod[item] = 0;
    }
    nodes_.SetRefreshRate(node, item, rate);
    // An item waiting to be asked alone gets its periodic read back with the answer.
    if (!bound.askAlone.test(static_cast<size_t>(item))) AddItemTask(slot, item);
}

void RunParamMonitor::OnMonitorReply(const ReplyContext& context, const Reply& reply) {
    // A removed task says nothing of the drive.
    if (reply.Deleted()) return;
    const int node = reply.node;
    // A type-code reply changes the node's drive type only for a valid, different type, then
    // repaints every row of that node's slots on the window thread.
    if (context.item == kTypeCheckItem) {
        if (!reply.Ok()) return;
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
    const int item = context.item;
    if (item < 0 || item >= kMonitorSlots) return;
    // A reply of the run-status register also updates the node table's status; a new status
    // repaints the node rows.
    const bool statusChanged = StoreStatus(reply);
    bool changed = false;
    bool split = false;
    {
        std::lock_guard guard(lock_);
        MonitorSlot* bound = SlotOfLocked(node);
        if (bound == nullptr) return;
        if (IsException(reply.result)) {
            // The drive refused the block this read was merged into. Asked alone, the item
            // gets its own answer: until then its read has not ended.
            split = bound->refusedInBlock.none();
            bound->refusedInBlock.set(static_cast<size_t>(item));
            QuantityReading& reading = bound->reading[static_cast<size_t>(item)];
            // split is true only for the first refusal since the last split, so one
            // SplitRefusedBlocks is posted per batch; the outcome count stays as it was.
            changed = reading.result != reply.result;
            reading.result = reply.result;
            if (changed) bound->changed.set(static_cast<size_t>(item));
        } else {
            changed = NoteOutcomeLocked(*bound, item, reply);
        }
        if (statusChanged) MarkNodeRowsLocked(*bound);
    }
    // Posted to the window thread, where tasks and readPeriod are changed.
    if (split) ui_.post([this] { SplitRefusedBlocks(); });
    // Nothing to paint for a value that stayed as it was.
    if (changed || statusChanged) RepaintSoon();
}

void RunParamMonitor::OnAloneReply(const AloneContext& context, const Reply& reply) {
    // Removed by going off-line or with its node: going on-line or binding again takes over.
    if (reply.Deleted()) return;
    const int node = reply.node;
    const int item = context.item;
    if (item < 0 || item >= kMonitorSlots) return;
    const bool refused = IsException(reply.result);
    const bool statusChanged = StoreStatus(reply);
    {
        std::lock_guard guard(lock_);
        MonitorSlot* bound = SlotOfLocked(node);
        // A reply from before a rebinding or restart carries an older binding and is dropped.
        if (bound == nullptr || bound->binding != context.binding) return;
        // A lone refusal marks the quantity refused, which keeps AddItemTask from adding its read
        // again.
        bound->reading[static_cast<size_t>(item)].refused = refused;
        NoteOutcomeLocked(*bound, item, reply);
        bound->changed.set(static_cast<size_t>(item));
        if (statusChanged) MarkNodeRowsLocked(*bound);
    }
    // The queue of lone reads moves on only on the window thread.
    ui_.post([this, node, context, refused] { AnsweredAlone(node, context, refused); });
    RepaintSoon();
}

// True only when a good run-status reply holds a valid status that differs from the node table's.
bool RunParamMonitor::StoreStatus(const Reply& reply) {
    // Only a status the drive can report: 0 would mark the node as gone.
    if (!reply.Ok() || reply.reg != reg::kRunStatus || !IsValidRunStatus(reply.value) ||
        nodes_.GetStatus(reply.node) == static_cast<uint32_t>(reply.value)) {
        return false;
    }
    nodes_.SetStatus(reply.node, static_cast<uint32_t>(reply.value));
    return true;
}

// Returns whether the cell must repaint. readAt advances on every good reply, even when the value
// repeats; a failure with the same code as before changes nothing else.
bool RunParamMonitor::NoteOutcomeLocked(MonitorSlot& slot, int item, const Reply& reply) {
    QuantityReading& reading = slot.reading[static_cast<size_t>(item)];
    ++reading.outcomes;
    if (reply.Ok()) {
        // The ratio's sign decides signed or unsigned: with a negative ratio, word 0xFFFF is kept
        // as -1, otherwise as 65535.
        const int32_t value = MonitorStoredValue(table_.GetRatio(item), reply.value);
        reading.readAt = clock_.Now();
        if (reading.Fresh() && reading.value == value) return false;
        reading.value = value;
        reading.result = result::kOk;
    } else {
        if (reading.result == reply.result) return false;
        reading.result = reply.result;
    }
    slot.changed.set(static_cast<size_t>(item));
    return true;
}

MonitorSlot* RunParamMonitor::SlotOfLocked(int node) {
    // Node 0 never matches, so an unbound slot takes no replies.
    if (node == 0) return nullptr;
    for (MonitorSlot& slot : slots_) {
        if (slot.node == node) return &slot;
    }
    return nullptr;
}

void RunParamMonitor::RepaintSoon() {
    // A due change repaints at once through the window thread; otherwise the throttle keeps it for
    // OnTick.
    if (throttle_.Changed(clock_.Now())) ui_.post([this] { Repaint(); });
}

void RunParamMonitor::SplitRefusedBlocks() {
    const TaskOwner owner = OwnerOf<&RunParamMonitor::OnMonitorReply>(*this);
    for (int s = 0; s < 2; ++s) {
        MonitorSlot& bound = slots_[s];
        std::bitset<kMonitorSlots> refused;
        {
            std::lock_guard guard(lock_);
            // refusedInBlock is taken and cleared under lock_, so a later refusal starts a new
            // batch and posts again.
            refused = bound.refusedInBlock;
            bound.refusedInBlock.reset();
        }
        for (int item = kMonitorNodeRows; item < RowCount(); ++item) {
            const auto bit = static_cast<size_t>(item);
            // Node rows and quantities without a periodic read are skipped.
            if (!refused.test(bit) || bound.readPeriod[bit] == 0) continue;
            engine_.DeleteTask(TaskClass::Monitor, bound.node, kFunctionRead,
                               table_.GetAddress(item), owner, bound.readPeriod[bit]);
            bound.readPeriod[bit] = 0;
            bound.askAlone.set(bit);
        }
        AskNextAlone(s);
    }
}

// One lone read at a time, so that the other slot's reads do not wait behind a whole block.
void RunParamMonitor::AskNextAlone(int slot) {
    MonitorSlot& bound = slots_[slot];
    // The loop ends once a lone read is queued; a quantity the engine will not take leaves the
    // queue and the next one is tried.
    for (int item = kMonitorNodeRows; bound.askedAlone < 0 && item < RowCount(); ++item) {
        const auto bit = static_cast<size_t>(item);
        if (!bound.askAlone.test(bit)) continue;
        const Completion done = Bind<&RunParamMonitor::OnAloneReply>(
            *this, AloneContext{static_cast<int16_t>(item), bound.binding});
        if (engine_.AddLoneRead(TaskClass::Monitor, bound.node, table_.GetAddress(item), done) ==
            0) {
            bound.askedAlone = item;
        } else {
            // Off-line: going on-line again adds its periodic read.
            bound.askAlone.reset(bit);
        }
    }
}

void RunParamMonitor::AnsweredAlone(int node, const AloneContext& context, bool refused) {
    for (int s = 0; s < 2; ++s) {
        MonitorSlot& bound = slots_[s];
        // Only the answer to the read this slot asked, under its current binding, moves its queue;
        // a quantity that was not refused gets its periodic read back at its current rate.
        if (bound.node != node || bound.binding != context.binding ||
            bound.askedAlone != context.item) {
            continue;
        }
        bound.askAlone.reset(static_cast<size_t>(context.item));
        bound.askedAlone = -1;
        if (!refused) AddItemTask(s, context.item);
        AskNextAlone(s);
    }
}

void RunParamMonitor::OnTick() {
    // The view's tick repaints a change the throttle held back.
    if (throttle_.Tick(clock_.Now())) Repaint();
}

void RunParamMonitor::MarkAllLocked(MonitorSlot& slot) const {
    for (int item = 0; item < RowCount(); ++item)
        slot.changed.set(static_cast<size_t>(item));
}

void RunParamMonitor::MarkNodeRowsLocked(MonitorSlot& slot) const {
    for (int row = 0; row < kMonitorNodeRows; ++row)
        slot.changed.set(static_cast<size_t>(row));
}

void RunParamMonitor::Repaint() {
    // changedCells_ holds the changed cells only while the listeners run; they are collected and
    // the bits reset under lock_, and the listeners run without it.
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
            const int slot = column - 2;
            const int node = GetSlotNode(slot);
            if (row < kMonitorNodeRows) {
                // On-line is the line's state, whatever the drive said last.
                if (row == kOnlineRow && nodes_.IsPresent(node) && !engine_.CommOpen())
                    return "离线";
                return NodeSummaryText(nodes_, node, row);
            }
            if (node == 0 || !nodes_.IsPresent(node)) return {};
            const std::string text = ReadingText(slot, row);
            // An empty reading text for a present node becomes "--"; CellGreyed and CellTip
            // explain it.
            return text.empty() ? kNoReading : text;
        }
        default:
            return {};
    }
}

bool RunParamMonitor::CellGreyed(int row, int column) const {
    if ((column != 2 && column != 3) || row < kMonitorNodeRows || row >= RowCount()) return false;
    const int node = GetSlotNode(column - 2);
    // Greyed only for a value cell of a present node whose reading is not Fresh; CellTip then
    // names why.
    return node != 0 && nodes_.IsPresent(node) && !Reading(column - 2, row).Fresh();
}

std::string RunParamMonitor::CellTip(int row, int column) const {
    if (!CellGreyed(row, column)) return {};
    return WhyNoReading(Reading(column - 2, row).result);
}

bool RunParamMonitor::OnRightClick(int column) {
    if (column != 2 && column != 3) return false;
    const int node = GetSlotNode(column - 2);
    // Only a slot bound to an address 1..247 takes a right-click; selectedSlot_ remembers it.
    if (node < 1 || node > 247) return false;
    selectedSlot_ = column - 2;
    return true;
}

}  // namespace vantaro
