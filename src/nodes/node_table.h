#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "config/drive_types.h"

namespace vantaro {

inline constexpr int kNodeCount = 248;  // addresses 0..247; 0 is never a drive
inline constexpr int kRefreshRateSlots = 100;
inline constexpr int32_t kNoMonitorSlot = -1;

// Node status indexes; 1..5 are what the drive reports in register 0x1001.
inline constexpr uint32_t kStatusAbsent = 0;
inline constexpr uint32_t kStatusForward = 1;
inline constexpr uint32_t kStatusReverse = 2;
inline constexpr uint32_t kStatusStandby = 3;
inline constexpr uint32_t kStatusFault = 4;
inline constexpr uint32_t kStatusOffline = 5;
inline constexpr uint32_t kStatusCount = 6;

// Jog states kept by the run-control panel.
inline constexpr uint32_t kJogForward = 0;
inline constexpr uint32_t kJogReverse = 1;
inline constexpr uint32_t kNotJogging = 2;

// "不存在", "正转运行中", ... "离线"; "" for 6 and above.
const char* NodeStatusText(uint32_t status);

// One drive's record. Written by the user-interface and the communication threads; every
// field is one word written whole, so atomics stand in for the lock the table never takes.
struct NodeRecord {
    std::atomic<uint32_t> driveType{kNoDriveType};
    std::atomic<uint32_t> status{kStatusAbsent};
    std::atomic<uint32_t> jogState{kNotJogging};
    std::atomic<uint32_t> shownInPage{0};
    std::array<std::atomic<uint32_t>, kRefreshRateSlots> refreshRate{};
    std::atomic<int32_t> monitorSlot{kNoMonitorSlot};  // the run-status monitor slot, or none
    std::atomic<uint32_t> locked{0};
};

// The 248 node records, indexed by slave address. Every operation on an address outside
// 1..247 answers as for no node: setters -1, getters the initial value.
class NodeTable {
  public:
    NodeTable() = default;
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;

    // -1 above 8; the stored type is then unchanged.
    int SetDriveType(int address, uint32_t driveType);
    uint32_t GetDriveType(int address) const;
    // -1 for 6 and above; the stored status is then unchanged.
    int SetStatus(int address, uint32_t status);
    uint32_t GetStatus(int address) const;
    // -1 for 3 and above.
    int SetJogState(int address, uint32_t jogState);
    uint32_t GetJogState(int address) const;
    // Setting 1 is refused on an address without a drive; 0 always succeeds.
    int SetShownInPage(int address, uint32_t shown);
    uint32_t GetShownInPage(int address) const;
    // Refused without a drive or for an index of 100 or more; a rate of 8 or more is stored
    // as 0. Reading gives 0 in the same cases.
    int SetRefreshRate(int address, int index, uint32_t rate);
    uint32_t GetRefreshRate(int address, int index) const;
    int SetLocked(int address, uint32_t locked);
    uint32_t GetLocked(int address) const;

    // A node with a drive that no monitor slot holds.
    bool IsFreeForMonitor(int address) const;
    // A slot is refused without a drive or while another slot holds the node; kNoMonitorSlot
    // always succeeds.
    int SetMonitorList(int address, int32_t slot);
    int32_t GetMonitorList(int address) const;

    // Back to no drive: no monitor slot, not shown in the page, type 8, status 0.
    void ResetNode(int address);

    bool IsPresent(int address) const { return GetStatus(address) != kStatusAbsent; }

  private:
    NodeRecord* Record(int address);
    const NodeRecord* Record(int address) const;

    std::array<NodeRecord, kNodeCount> records_;
};

// The texts of the four node rows of a run-status monitor slot: row 0 "是"/"否"/"", row 1
// the address "%02d", row 2 the drive type text, row 3 "在线"/"离线"/"". Empty for no node.
std::string NodeSummaryText(const NodeTable& nodes, int address, int row);

}  // namespace vantaro
