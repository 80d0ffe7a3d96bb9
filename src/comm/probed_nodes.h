#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "comm/no_reply_counts.h"

namespace vantaro {

// The nodes a discovery is asking whether they exist. With the fast line on, a request to one
// of them waits for its first byte only as long as a present drive needs, so that a scan of
// empty addresses does not wait the whole reply limit at each.
class ProbedNodes {
  public:
    bool Test(uint8_t node) const { return node < kNodeSlots && marks_[node].load(); }
    void Set(uint8_t node, bool probed) {
        if (node < kNodeSlots) marks_[node].store(probed);
    }

  private:
    std::array<std::atomic<bool>, kNodeSlots> marks_{};
};

}  // namespace vantaro
