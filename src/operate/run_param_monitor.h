#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "comm/clock.h"
#include "comm/task_completion.h"
#include "config/monitor_table.h"
#include "operate/repaint_throttle.h"

namespace vantaro {

class CCommEngine;
class NodeSelection;
class NodeTable;
class Ui;

// A value cell of the monitor's list: the slot's column and the item's row.
struct MonitorCell {
    int slot;
    int item;
};

// Why a quantity has no reading, beside the result codes of a failed read.
inline constexpr int32_t kNotReadYet = -0x100;  // not read since it was bound or came back
inline constexpr int32_t kLineClosed = -0x101;  // the line closed after its last read

// Why a quantity has no reading: the failure's result text, or one of the reasons above.
const char* WhyNoReading(int32_t result);

// What the monitor knows of one quantity of a slot's node.
struct QuantityReading {
    // The last value read; kept after a failure, but then never shown as a reading.
    int32_t value = 0;
    // The last read's outcome: 0 when it succeeded, the failure's result code, or one of the
    // reasons above.
    int32_t result = kNotReadYet;
    Clock::TimePoint readAt{};  // when the last good read came
    uint64_t outcomes = 0;      // reads that ended, well or not
    // The drive refused it when asked alone: it is not asked again while the slot is bound.
    bool refused = false;

    bool Fresh() const { return result == 0; }
};

// One drive's live values in the monitor: the node bound to it and what is known of each
// monitor item, both under the monitor's lock.
struct MonitorSlot {
    int node = 0;
    std::array<QuantityReading, kMonitorSlots> reading{};
    // Items whose text may differ from the one last painted.
    std::bitset<kMonitorSlots> changed;
    // Items whose read in a block the drive refused; each is to be asked alone.
    std::bitset<kMonitorSlots> refusedInBlock;
    // Counts the bindings, so that a lone read's answer for an earlier one is ignored.
    uint16_t binding = 0;
    // The window thread's record of the periodic tasks it added for the node: each item's
    // period (0: none) and the type check. Removal goes by it, since a lost node's refresh
    // rates read as 0.
    std::array<uint32_t, kMonitorSlots> readPeriod{};
    bool typeWatch = false;
    // Window thread: items waiting to be asked alone, and the one asked now (-1: none).
    std::bitset<kMonitorSlots> askAlone;
    int askedAlone = -1;
};

// The run-status monitor: up to two drives side by side, each monitor item read by a
// periodic task of its own rate, a slow check of each drive's type, and a view that repaints
// at a bounded rate. The slots follow the node selection. Public members run on the window
// thread; the replies come on the communication thread.
class RunParamMonitor {
  public:
    static constexpr int kColumns = 4;
    static constexpr int kNoSlotNode = 255;

    RunParamMonitor(CCommEngine& engine, NodeTable& nodes, NodeSelection& selection,
                    const MonitorTable& table, Ui& ui, Clock& clock);
    // Removes every task of the monitor's class.
    ~RunParamMonitor();
    RunParamMonitor(const RunParamMonitor&) = delete;
    RunParamMonitor& operator=(const RunParamMonitor&) = delete;

    const MonitorTable& Table() const { return table_; }

    // Slot 0 or 1; false when refused (a node without a drive, or held by the other slot).
    bool BindSlot(int slot, int node);
    void SwapSlots();
    // kNoSlotNode for a slot number above 1.
    int GetSlotNode(int slot) const;
    // Adds the periodic tasks of both slots again (after going on-line).
    void RestartMonitoring();
    void SuspendMonitoring();
    void ResumeMonitoring();
    // rate: 0..7, an index of kRefreshRateTexts.
    void SetItemRate(int slot, int item, uint32_t rate);
    // The last value kept for the item.
    int32_t Value(int slot, int item) const;
    // What is known of the item's reads since the slot was bound.
    QuantityReading Reading(int slot, int item) const;
    // The item's value in display units; empty unless its last read succeeded.
    std::string ReadingText(int slot, int item) const;
    // The line has closed (window thread): every value greys until it is read again.
    void LineClosed();
    // The engine gave up on the node (any thread): its values grey at once.
    void NodeDropped(int node);
    // The quantities read periodically for the slot's node.
    int ReadTasks(int slot) const;

    // The list: one row per monitor item; columns "序号", "名称", "当前值1", "当前值2".
    int RowCount() const { return static_cast<int>(table_.GetCount()); }
    static const char* ColumnHeader(int column);
    static int ColumnWidth(int column);
    std::string CellText(int row, int column) const;
    // A value cell without a fresh reading: "--", greyed, with why as its tip.
    bool CellGreyed(int row, int column) const;
    std::string CellTip(int row, int column) const;

    // A right-click on a column: true (the menu opens) on column 2 or 3 whose slot has a node,
    // which becomes the selected slot.
    bool OnRightClick(int column);
    int SelectedSlot() const { return selectedSlot_; }

    // The view repaints when told, on the window thread; it calls OnTick from its timer.
    void ListenRepaint(std::function<void()> listener) {
        repaintListeners_.push_back(std::move(listener));
    }
    void OnTick();
    // While the repaint listeners run: the cells whose text may have changed since the last
    // repaint, so that only they are painted again.
    const std::vector<MonitorCell>& ChangedCells() const { return changedCells_; }
    // Told on the window thread when a monitored node's type changed.
    void ListenTypeChanged(std::function<void(int node, uint32_t driveType)> listener) {
        typeChanged_ = std::move(listener);
    }
    // Told on the window thread after the slots' nodes changed.
    void ListenSlotsChanged(std::function<void()> listener) {
        slotsChanged_.push_back(std::move(listener));
    }

  private:
    // What a reply is for: the item, or -1 for the type check. The slot is the one that
    // holds the reply's node, so that a swap of the slots leaves the tasks as they are.
    struct ReplyContext {
        int16_t item;
    };
    // A lone read: the item and the binding it was asked for.
    struct AloneContext {
        int16_t item;
        uint16_t binding;
    };

    void OnMonitorReply(const ReplyContext& context, const Reply& reply);
    void OnAloneReply(const AloneContext& context, const Reply& reply);
    // Under the lock: the slot that holds the node, or nullptr.
    MonitorSlot* SlotOfLocked(int node);
    // Under the lock: a read of the item ended; false when nothing shown changed.
    bool NoteOutcomeLocked(MonitorSlot& slot, int item, const Reply& reply);
    void RepaintSoon();
    // Makes the slots hold the selection's nodes.
    void FollowSelection();
    void AddTasks(int slot);
    void AddItemTask(int slot, int item);
    void RemoveTasks(int slot);
    // Window thread: the periodic reads of items in a refused block make way for lone reads,
    // asked one at a time.
    void SplitRefusedBlocks();
    void AskNextAlone(int slot);
    void AnsweredAlone(int node, const AloneContext& context, bool refused);
    // Under the lock: every reading of the slot says why it has none; readEnded when that
    // ends the reads on their way.
    void MarkStaleLocked(MonitorSlot& slot, int32_t why, bool readEnded);
    // A read of the status register is the node's status too; true when that changed.
    bool StoreStatus(const Reply& reply);
    void Repaint();
    // Under the lock: every row of the slot is painted again, or the node's rows.
    void MarkAllLocked(MonitorSlot& slot) const;
    void MarkNodeRowsLocked(MonitorSlot& slot) const;

    CCommEngine& engine_;
    NodeTable& nodes_;
    NodeSelection& selection_;
    const MonitorTable& table_;
    Ui& ui_;
    Clock& clock_;
    mutable std::mutex lock_;
    std::array<MonitorSlot, 2> slots_;
    int selectedSlot_ = 0;
    RepaintThrottle throttle_;
    std::vector<std::function<void()>> repaintListeners_;
    std::vector<MonitorCell> changedCells_;
    std::function<void(int, uint32_t)> typeChanged_;
    std::vector<std::function<void()>> slotsChanged_;
};

}  // namespace vantaro
