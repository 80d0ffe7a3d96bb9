/*
 * Keeps up to 100 monitor items in a fixed array filled in order. SetNodeRows resets it to the
 * four node rows, after which Add appends further items from index 4.
 */
#include "config/monitor_table.h"

namespace vantaro {

namespace {

constexpr const char* kNodeRowNames[kMonitorNodeRows] = {"是否当前变频器", "变频器地址",
                                                         "变频器类型", "在线状态"};

}  // namespace

void MonitorTable::SetNodeRows() {
    // Clearing items_ as well as count_ leaves no earlier entry behind.
    items_ = {};
    count_ = 0;
    for (const char* name : kNodeRowNames)
        Add(MonitorItem{kNodeRowAddress, name, 1, 0});
}

int MonitorTable::Add(const MonitorItem& item) {
    if (count_ >= kMonitorSlots) return -1;
    items_[count_++] = item;
    return 0;
}

const MonitorItem* MonitorTable::Find(int index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= count_) return nullptr;
    return &items_[index];
}

int32_t MonitorTable::GetAddress(int index) const {
    const MonitorItem* item = Find(index);
    // The node rows' all-bits-set address converts to -1, the same answer as an index past the
    // count.
    return item ? static_cast<int32_t>(item->address) : -1;
}

const std::string* MonitorTable::GetName(int index) const {
    const MonitorItem* item = Find(index);
    return item ? &item->name : nullptr;
}

int32_t MonitorTable::GetRatio(int index) const {
    const MonitorItem* item = Find(index);
    return item ? item->ratio : 0xFFFF;
}

uint32_t MonitorTable::GetDefaultRate(int index) const {
    const MonitorItem* item = Find(index);
    return item ? item->defaultRate : 0;
}

}  // namespace vantaro
