/*
 * Keeps the page node and the two monitor slots, and mirrors every change into the node table's
 * page and monitor marks before telling each listener. The table's own checks decide whether a
 * slot may take a node.
 */
#include "nodes/node_selection.h"

#include <utility>

#include "nodes/node_table.h"

namespace vantaro {

int NodeSelection::SlotOf(int node) const {
    // Node 0 means an empty slot, so looking it up would otherwise return whichever slot is empty.
    if (node == 0) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slots_[slot] == node) return slot;
    }
    return -1;
}

void NodeSelection::SetPageNode(int node) {
    // The old node's page mark is cleared before the new one is set, so at most one record is
    // marked as shown. For node 0 the table refuses the call and the result is ignored.
    nodes_.SetShownInPage(pageNode_, 0);
    pageNode_ = (node > 0 && node < kNodeCount) ? node : 0;
    nodes_.SetShownInPage(pageNode_, 1);
    Changed();
}

bool NodeSelection::BindSlot(int slot, int node) {
    if (slot < 0 || slot >= kSlots) return false;
    if (node < 0 || node >= kNodeCount) return false;
    // Rebinding the node a slot already holds succeeds without telling listeners. Without this
    // step IsFreeForMonitor would refuse the node, because it already holds this slot.
    if (node == slots_[slot]) return true;
    if (node != 0 && !nodes_.IsFreeForMonitor(node)) return false;
    nodes_.SetMonitorList(slots_[slot], kNoMonitorSlot);
    slots_[slot] = node;
    nodes_.SetMonitorList(node, slot);
    Changed();
    return true;
}

void NodeSelection::SwapSlots() {
    std::swap(slots_[0], slots_[1]);
    // Both marks are cleared first because SetMonitorList refuses a slot while the node records
    // another one. After the swap, slot 0's old node still records 0 and would be refused slot 1.
    for (int s = 0; s < kSlots; ++s)
        nodes_.SetMonitorList(slots_[s], kNoMonitorSlot);
    for (int s = 0; s < kSlots; ++s)
        nodes_.SetMonitorList(slots_[s], s);
    Changed();
}

void NodeSelection::Changed() {
    for (const auto& listener : listeners_)
        listener();
}

}  // namespace vantaro
