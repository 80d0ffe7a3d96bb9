/*
 * Backs the node table. Each accessor goes through Record, which gives null for addresses outside
 * 1..247; setters then return -1, and getters return the same values a fresh record starts with.
 * Marking a node shown in the page, setting refresh rates and taking a monitor slot also require a
 * drive type other than kNoDriveType. NodeSummaryText builds the monitor's node rows from these
 * getters alone.
 */
#include "nodes/node_table.h"

#include "base/format_text.h"

namespace vantaro {

namespace {

// Indexed by the status constants, so this order must match kStatusAbsent through kStatusOffline.
constexpr const char* kStatusTexts[kStatusCount] = {"不存在",       "正转运行中",   "反转运行中",
                                                    "变频器待机中", "变频器故障中", "离线"};
// SetRefreshRate stores any rate at or above this value as 0.
constexpr uint32_t kRateCount = 8;

// Address 0 is excluded, so every record at index 0 stays at its initial values.
bool IsDriveAddress(int address) {
    return address >= 1 && address < kNodeCount;
}

}  // namespace

const char* NodeStatusText(uint32_t status) {
    // An out-of-range status gives "" rather than reading past the array.
    return status < kStatusCount ? kStatusTexts[status] : "";
}

NodeRecord* NodeTable::Record(int address) {
    return IsDriveAddress(address) ? &records_[address] : nullptr;
}

const NodeRecord* NodeTable::Record(int address) const {
    return IsDriveAddress(address) ? &records_[address] : nullptr;
}

int NodeTable::SetDriveType(int address, uint32_t driveType) {
    NodeRecord* record = Record(address);
    // kNoDriveType itself is accepted, so storing it marks the address as having no drive.
    if (record == nullptr || driveType > kNoDriveType) return -1;
    record->driveType.store(driveType);
    return 0;
}

uint32_t NodeTable::GetDriveType(int address) const {
    const NodeRecord* record = Record(address);
    return record ? record->driveType.load() : kNoDriveType;
}

int NodeTable::SetStatus(int address, uint32_t status) {
    NodeRecord* record = Record(address);
    if (record == nullptr || status >= kStatusCount) return -1;
    record->status.store(status);
    return 0;
}

uint32_t NodeTable::GetStatus(int address) const {
    const NodeRecord* record = Record(address);
    return record ? record->status.load() : kStatusAbsent;
}

int NodeTable::SetJogState(int address, uint32_t jogState) {
    NodeRecord* record = Record(address);
    if (record == nullptr || jogState > kNotJogging) return -1;
    record->jogState.store(jogState);
    return 0;
}

uint32_t NodeTable::GetJogState(int address) const {
    const NodeRecord* record = Record(address);
    return record ? record->jogState.load() : kNotJogging;
}

int NodeTable::SetShownInPage(int address, uint32_t shown) {
    NodeRecord* record = Record(address);
    if (record == nullptr) return -1;
    // Clearing is never refused, so a node that lost its drive can still be unmarked.
    if (shown != 0 && record->driveType.load() == kNoDriveType) return -1;
    record->shownInPage.store(shown != 0 ? 1 : 0);
    return 0;
}

uint32_t NodeTable::GetShownInPage(int address) const {
    const NodeRecord* record = Record(address);
    return record ? record->shownInPage.load() : 0;
}

int NodeTable::SetRefreshRate(int address, int index, uint32_t rate) {
    NodeRecord* record = Record(address);
    if (record == nullptr || index < 0 || index >= kRefreshRateSlots ||
        record->driveType.load() == kNoDriveType) {
        return -1;
    }
    record->refreshRate[index].store(rate < kRateCount ? rate : 0);
    return 0;
}

uint32_t NodeTable::GetRefreshRate(int address, int index) const {
    const NodeRecord* record = Record(address);
    if (record == nullptr || index < 0 || index >= kRefreshRateSlots ||
        record->driveType.load() == kNoDriveType) {
        return 0;
    }
    return record->refreshRate[index].load();
}

int NodeTable::SetLocked(int address, uint32_t locked) {
    NodeRecord* record = Record(address);
    if (record == nullptr) return -1;
    // Any nonzero value is stored as 1.
    record->locked.store(locked != 0 ? 1 : 0);
    return 0;
}

uint32_t NodeTable::GetLocked(int address) const {
    const NodeRecord* record = Record(address);
    return record ? record->locked.load() : 0;
}

bool NodeTable::IsFreeForMonitor(int address) const {
    const NodeRecord* record = Record(address);
    return record != nullptr && record->driveType.load() != kNoDriveType &&
           record->monitorSlot.load() == kNoMonitorSlot;
}

int NodeTable::SetMonitorList(int address, int32_t slot) {
    NodeRecord* record = Record(address);
    if (record == nullptr) return -1;
    // Clearing skips every check. Otherwise a node can hold only one slot, but setting the slot it
    // already holds again succeeds: a holder of 0 with a requested slot of 0 is stored.
    if (slot != kNoMonitorSlot) {
        const int32_t holder = record->monitorSlot.load();
        if (record->driveType.load() == kNoDriveType) return -1;
        if (holder != kNoMonitorSlot && holder != slot) return -1;
    }
    record->monitorSlot.store(slot);
    return 0;
}

int32_t NodeTable::GetMonitorList(int address) const {
    const NodeRecord* record = Record(address);
    return record ? record->monitorSlot.load() : kNoMonitorSlot;
}

void NodeTable::ResetNode(int address) {
    NodeRecord* record = Record(address);
    if (record == nullptr) return;
    // The monitor and page marks are cleared along with the type, so no slot or page mark is left
    // on a record that has no drive.
    record->monitorSlot.store(kNoMonitorSlot);
    record->shownInPage.store(0);
    record->driveType.store(kNoDriveType);
    record->status.store(kStatusAbsent);
}

std::string NodeSummaryText(const NodeTable& nodes, int address, int row) {
    // The same range as IsDriveAddress, so address 0 and 248 and above give "" for every row.
    if (address < 1 || address >= kNodeCount) return "";
    const uint32_t driveType = nodes.GetDriveType(address);
    const uint32_t status = nodes.GetStatus(address);
    switch (row) {
        case 0:
            // The page mark wins. A drive that is not shown gives "否", and no drive gives "".
            if (nodes.GetShownInPage(address) != 0) return "是";
            return driveType != kNoDriveType ? "否" : "";
        case 1:
            return FormatText("%02d", address);
        case 2:
            return DriveTypeText(driveType);
        case 3:
            // Offline is checked first: status 5 gives "离线", 1..4 give "在线", and 0 gives "".
            if (status == kStatusOffline) return "离线";
            return status != kStatusAbsent ? "在线" : "";
        default:
            return "";
    }
}

}  // namespace vantaro
