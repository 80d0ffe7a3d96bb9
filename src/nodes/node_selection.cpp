#include "nodes/node_selection.h"

#include "nodes/node_table.h"

namespace vantaro {

int NodeSelection::SlotOf(int node) const {
    if (node == 0) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slots_[slot] == node) return slot;
    }
    return -1;
}

void NodeSelection::SetPageNode(int node) {
    nodes_.SetShownInPage(pageNode_, 0);
    pageNode_ = (node > 0 && node < kNodeCount) ? node : 0;
    nodes_.SetShownInPage(pageNode_, 1);
    Changed();
}

void NodeSelection::BindSlot(int slot, int node) {
    if (slot < 0 || slot >= kSlots) return;
    const int old = slots_[slot];
    slots_[slot] = (node > 0 && node < kNodeCount) ? node : 0;
    // Marks follow the slots as they are now; a swap passes through a node held twice.
    if (old != 0 && SlotOf(old) < 0) nodes_.SetMonitorList(old, kNoMonitorSlot);
    for (int s = 0; s < kSlots; ++s)
        nodes_.SetMonitorList(slots_[s], kNoMonitorSlot);
    for (int s = 0; s < kSlots; ++s)
        nodes_.SetMonitorList(slots_[s], SlotOf(slots_[s]));
    Changed();
}

void NodeSelection::Changed() {
    for (const auto& listener : listeners_)
        listener();
}

}  // namespace vantaro
