#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantaro {

inline constexpr int kMonitorSlots = 100;
// Items 0..3 describe the monitored node itself and are not read from the sheet.
inline constexpr int kMonitorNodeRows = 4;
inline constexpr uint32_t kNodeRowAddress = 0xFFFFFFFF;

struct MonitorItem {
    uint32_t address = 0;      // all bits set for the node rows
    std::string name;          // at most 99 GBK bytes
    int16_t ratio = 0;         // shown = raw / |ratio|; negative marks a signed quantity
    uint32_t defaultRate = 0;  // refresh-rate index 0..7
};

// The run-time quantities of the run-status monitor, common to all drive types.
class MonitorTable {
  public:
    // Clears the table and fills items 0..3 with the node rows.
    void SetNodeRows();
    // -1 when the table is full.
    int Add(const MonitorItem& item);

    uint32_t GetCount() const { return count_; }
    // -1 beyond the count (and for the node rows).
    int32_t GetAddress(int index) const;
    // nullptr beyond the count.
    const std::string* GetName(int index) const;
    // 0xFFFF beyond the count.
    int32_t GetRatio(int index) const;
    // 0 beyond the count.
    uint32_t GetDefaultRate(int index) const;
    const MonitorItem* Find(int index) const;

  private:
    std::array<MonitorItem, kMonitorSlots> items_;
    uint32_t count_ = 0;
};

}  // namespace vantaro
