#pragma once

#include <functional>
#include <vector>

namespace vantaro {

// The page node and the two run-status monitor slots (0: none). The parameter page and the
// run-status monitor bind to it; until they exist, anything may listen for changes. Used
// on the user-interface thread only: completions post their changes there.
class NodeTable;

class NodeSelection {
  public:
    // Keeps the node records' page and monitor marks in step.
    explicit NodeSelection(NodeTable& nodes) : nodes_(nodes) {}

    static constexpr int kSlots = 2;

    int PageNode() const { return pageNode_; }
    int SlotNode(int slot) const { return (slot >= 0 && slot < kSlots) ? slots_[slot] : 0; }
    // The slot that holds a node, or -1.
    int SlotOf(int node) const;
    bool HasPageNode() const { return pageNode_ != 0; }

    void SetPageNode(int node);
    // Refused (false) for a node without a drive or held by the other slot; 0 always binds.
    bool BindSlot(int slot, int node);
    // The two slots trade their nodes.
    void SwapSlots();

    // Called after every change.
    void Listen(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

  private:
    void Changed();

    NodeTable& nodes_;
    int pageNode_ = 0;
    int slots_[kSlots] = {0, 0};
    std::vector<std::function<void()>> listeners_;
};

}  // namespace vantaro
