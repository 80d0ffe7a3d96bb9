#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace vantaro {

inline constexpr int kNodeSlots = 248;  // addresses 0..247

// Per node, the count of reply time-outs in a row. The line raises and clears it; the engine
// drops a node at four; discovery clears it when it gives up on a node.
class NoReplyCounts {
  public:
    int32_t Get(uint8_t node) const { return node < kNodeSlots ? counts_[node].load() : 0; }
    void Count(uint8_t node) {
        if (node < kNodeSlots) counts_[node].fetch_add(1);
    }
    void Reset(uint8_t node) {
        if (node < kNodeSlots) counts_[node].store(0);
    }

  private:
    std::array<std::atomic<int32_t>, kNodeSlots> counts_{};
};

}  // namespace vantaro
