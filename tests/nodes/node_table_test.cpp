/*
 * Tests NodeTable, the per-address record of a drive on the bus, and the summary texts built from
 * it. Setters return 0 when they accept a value and -1 when they refuse one, and a refusal leaves
 * the old value in place. Address 247 is accepted while 0, 248, -1 and 1000 are refused, and
 * getters answer for these as if no drive were there. Page marks, refresh rates and monitor slots
 * can be set only on an address that has a drive type. ResetNode brings an address back to that
 * empty state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "nodes/node_table.h"

namespace vantaro {

namespace {

class NodeTableTest : public testing::Test {
  protected:
    // An ASSERT inside a void helper returns only from the helper, so a refused setup still lets
    // the calling test go on to its own checks.
    void MakeDrive(int address, uint32_t type, uint32_t status) {
        ASSERT_EQ(nodes_->SetDriveType(address, type), 0);
        ASSERT_EQ(nodes_->SetStatus(address, status), 0);
    }

    std::unique_ptr<NodeTable> nodes_ = std::make_unique<NodeTable>();
};

TEST_F(NodeTableTest, RecordsStartEmpty) {
    EXPECT_EQ(nodes_->GetDriveType(5), kNoDriveType);
    EXPECT_EQ(nodes_->GetStatus(5), kStatusAbsent);
    EXPECT_EQ(nodes_->GetJogState(5), kNotJogging);
    EXPECT_EQ(nodes_->GetShownInPage(5), 0u);
    EXPECT_EQ(nodes_->GetMonitorList(5), kNoMonitorSlot);
    EXPECT_EQ(nodes_->GetLocked(5), 0u);
    EXPECT_FALSE(nodes_->IsPresent(5));
}

// Type 9, status 6 and jog state 3 are refused. kNoDriveType is accepted, which is how a type is
// cleared.
TEST_F(NodeTableTest, SettersRefuseValuesOutOfRangeAndKeepTheOldOne) {
    MakeDrive(7, 3, kStatusStandby);
    EXPECT_EQ(nodes_->SetDriveType(7, 9), -1);
    EXPECT_EQ(nodes_->GetDriveType(7), 3u);
    EXPECT_EQ(nodes_->SetStatus(7, 6), -1);
    EXPECT_EQ(nodes_->GetStatus(7), kStatusStandby);
    EXPECT_EQ(nodes_->SetJogState(7, 3), -1);
    EXPECT_EQ(nodes_->GetJogState(7), kNotJogging);
    EXPECT_EQ(nodes_->SetDriveType(7, kNoDriveType), 0);
}

TEST_F(NodeTableTest, AddressesOutsideTheBusAnswerAsNoNode) {
    for (int address : {0, 248, -1, 1000}) {
        EXPECT_EQ(nodes_->SetDriveType(address, 1), -1) << address;
        EXPECT_EQ(nodes_->SetStatus(address, 3), -1) << address;
        EXPECT_EQ(nodes_->GetDriveType(address), kNoDriveType) << address;
        EXPECT_FALSE(nodes_->IsFreeForMonitor(address)) << address;
    }
    MakeDrive(247, 7, kStatusForward);
    EXPECT_EQ(nodes_->GetDriveType(247), 7u);
}

TEST_F(NodeTableTest, PageMarkNeedsADrive) {
    EXPECT_EQ(nodes_->SetShownInPage(9, 1), -1);
    // Clearing the mark is accepted on an address with no drive; only setting it needs one.
    EXPECT_EQ(nodes_->SetShownInPage(9, 0), 0);
    MakeDrive(9, 0, kStatusStandby);
    EXPECT_EQ(nodes_->SetShownInPage(9, 1), 0);
    EXPECT_EQ(nodes_->GetShownInPage(9), 1u);
}

TEST_F(NodeTableTest, RefreshRatesNeedADriveAndAValidIndex) {
    EXPECT_EQ(nodes_->SetRefreshRate(4, 10, 3), -1);
    MakeDrive(4, 5, kStatusStandby);
    EXPECT_EQ(nodes_->SetRefreshRate(4, 10, 3), 0);
    EXPECT_EQ(nodes_->GetRefreshRate(4, 10), 3u);
    EXPECT_EQ(nodes_->SetRefreshRate(4, 11, 9), 0);
    EXPECT_EQ(nodes_->GetRefreshRate(4, 11), 0u);  // 8 and above are stored as 0
    // Index 100 is refused and reads 0 even on a node with a drive.
    EXPECT_EQ(nodes_->SetRefreshRate(4, 100, 1), -1);
    EXPECT_EQ(nodes_->GetRefreshRate(4, 100), 0u);
    nodes_->ResetNode(4);
    EXPECT_EQ(nodes_->GetRefreshRate(4, 10), 0u);  // a node without a drive reads 0
}

// A node sits in one slot at a time: a second slot is refused until kNoMonitorSlot frees it, and
// IsFreeForMonitor is false while a slot holds it.
TEST_F(NodeTableTest, ANodeIsMonitoredByOneSlotAtATime) {
    EXPECT_EQ(nodes_->SetMonitorList(3, 0), -1);  // no drive
    MakeDrive(3, 1, kStatusStandby);
    EXPECT_TRUE(nodes_->IsFreeForMonitor(3));
    EXPECT_EQ(nodes_->SetMonitorList(3, 0), 0);
    EXPECT_FALSE(nodes_->IsFreeForMonitor(3));
    EXPECT_EQ(nodes_->SetMonitorList(3, 1), -1);
    EXPECT_EQ(nodes_->GetMonitorList(3), 0);
    EXPECT_EQ(nodes_->SetMonitorList(3, kNoMonitorSlot), 0);
    EXPECT_EQ(nodes_->SetMonitorList(3, 1), 0);
}

TEST_F(NodeTableTest, ResetReturnsTheNodeToNoDrive) {
    MakeDrive(12, 2, kStatusForward);
    nodes_->SetShownInPage(12, 1);
    nodes_->SetMonitorList(12, 1);
    nodes_->ResetNode(12);
    EXPECT_EQ(nodes_->GetDriveType(12), kNoDriveType);
    EXPECT_EQ(nodes_->GetStatus(12), kStatusAbsent);
    EXPECT_EQ(nodes_->GetShownInPage(12), 0u);
    EXPECT_EQ(nodes_->GetMonitorList(12), kNoMonitorSlot);
}

// Column 0 shows whether the node is on the page, 1 the address padded to at least two digits, 2
// the type name and 3 whether the status counts as online. Columns 0 and 3 are empty without a
// drive, and address 0, an empty slot, gives no address text.
TEST_F(NodeTableTest, SummaryTextsDescribeTheBoundNode) {
    MakeDrive(5, 6, kStatusOffline);
    EXPECT_EQ(NodeSummaryText(*nodes_, 5, 0), "否");
    EXPECT_EQ(NodeSummaryText(*nodes_, 5, 1), "05");
    EXPECT_EQ(NodeSummaryText(*nodes_, 5, 2), "KRM-中频");
    EXPECT_EQ(NodeSummaryText(*nodes_, 5, 3), "离线");
    nodes_->SetStatus(5, kStatusStandby);
    nodes_->SetShownInPage(5, 1);
    EXPECT_EQ(NodeSummaryText(*nodes_, 5, 0), "是");
    EXPECT_EQ(NodeSummaryText(*nodes_, 5, 3), "在线");
    EXPECT_EQ(NodeSummaryText(*nodes_, 123, 1), "123");
    EXPECT_EQ(NodeSummaryText(*nodes_, 9, 0), "");  // no drive
    EXPECT_EQ(NodeSummaryText(*nodes_, 9, 3), "");
    EXPECT_EQ(NodeSummaryText(*nodes_, 0, 1), "");  // the slot has no node
}

TEST(NodeStatusText, NamesEveryStatus) {
    EXPECT_STREQ(NodeStatusText(0), "不存在");
    EXPECT_STREQ(NodeStatusText(3), "变频器待机中");
    EXPECT_STREQ(NodeStatusText(5), "离线");
    // Status 6 lies past the named statuses and gives an empty string.
    EXPECT_STREQ(NodeStatusText(6), "");
}

}  // namespace

}  // namespace vantaro
