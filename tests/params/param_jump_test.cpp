/*
 * Tests ParamJump, which brings the parameter page to a group and position. If the group is
 * loaded, the row is selected at once through the SetSelectRow callback. Otherwise the group is
 * selected in the tree as a click would do, and the row is selected only when the fetch ends and
 * the page reports new rows, which the fixture routes to OnRows. A row the filter leaves out gives
 * a notice instead, and a failed fetch, a running operation or a declined unlock select nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_on_simulated_line.h"
#include "base/progress_dlg.h"
#include "config/function_code_table.h"
#include "nodes/node_table.h"
#include "params/param_jump.h"
#include "params/param_page.h"
#include "params/param_value_table.h"
#include "scripted_ui.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

// The one node on the line, and the password a locked drive is given.
constexpr uint8_t kJumpNode = 1;
constexpr uint16_t kJumpPassword = 1234;

// P0: P0.00, P0.01 and, after a reserved sub-code, P0.05 at position 2. P1: two more.
std::array<FunctionCodeTable, kDriveTypeCount> JumpTables() {
    // Only the table of drive type 0 is filled, which is the type AddDrive gives the drive.
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    FunctionCodeTable& t = tables[0];
    const struct {
        int group;
        uint32_t address;
        uint32_t subCode;
    } params[] = {{0, 0x000, 0}, {0, 0x001, 1}, {0, 0x002, 5}, {1, 0x100, 0}, {1, 0x101, 1}};
    for (const auto& p : params) {
        t.SetDescription(p.group, "组");
        // Every code defaults to 7, so a register holding any other value passes the filter.
        t.AddFunctionCode(p.group, p.address, p.subCode, "参数", 7, 1, 0, 0, 1);
        // The code just added is the last of its group, so its position is the count less one.
        const int position = t.GetCount(p.group) - 1;
        t.AddDescLine(p.group, position, "0~100");
        t.SetMaxBound(p.group, position, {0, 100});
    }
    return tables;
}

// The app over a simulated line, with a ParamJump on its page whose selections and notices are
// recorded.
class JumpTest : public AppOnSimulatedLine {
  protected:
    std::unique_ptr<ConfigTables> Tables() override {
        auto tables = std::make_unique<ConfigTables>();
        tables->functionCodes = JumpTables();
        return tables;
    }

    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        // Nothing below can run once the base set-up has failed fatally.
        if (HasFatalFailure()) return;
        page = &app->Page();
        jump = std::make_unique<ParamJump>(*page);
        jump->SetSelectRow([this](int row) { selected.push_back(row); });
        jump->SetNotice([this](const std::string& text) { notices.push_back(text); });
        // Without this link a jump that waits on a fetch would never see the rows arrive.
        page->ListenRows([this] { jump->OnRows(); });
    }

    // A locked drive is unlocked when it is first shown.
    void AddDrive(std::optional<uint16_t> password = {}) {
        line->AddDrive(kJumpNode, 0, password);
        app->Nodes().SetDriveType(kJumpNode, 0);
        app->Nodes().SetStatus(kJumpNode, kStatusStandby);
        // The node table marks the node locked, and the queued password answers the dialog of that
        // first unlock.
        if (password) {
            app->Nodes().SetLocked(kJumpNode, 1);
            ui.AnswerPassword(std::to_string(*password));
        }
    }

    // The drive is the page node with P0 shown.
    void ShowNode() {
        // Online first, or the fetch would be refused.
        ASSERT_EQ(engine->Connect(1), 0);
        page->OnPageNode(kJumpNode);
        Pump();
        ASSERT_EQ(app->PageTable().GetGroupState(0), GroupState::Loaded);
    }

    ParamPage* page = nullptr;
    std::unique_ptr<ParamJump> jump;
    std::vector<int> selected;
    std::vector<std::string> notices;
};

TEST_F(JumpTest, LoadedGroupSelectsTheRowAtOnce) {
    AddDrive();
    ShowNode();
    // All three P0 codes are listed, so position 2 is row 2.
    jump->Go(0, 2);
    EXPECT_EQ(selected, std::vector<int>{2});
}

TEST_F(JumpTest, UnloadedGroupIsFetchedAsATreeClickWouldThenTheRowSelected) {
    AddDrive();
    ShowNode();
    // Right after Go only the tree selection has moved; the row waits for the fetch to finish.
    jump->Go(1, 1);
    EXPECT_EQ(page->SelectedTreeGroup(), 1);
    EXPECT_TRUE(selected.empty());
    Pump();
    EXPECT_EQ(page->ShownGroup(), 1);
    EXPECT_EQ(selected, std::vector<int>{1});
}

TEST_F(JumpTest, RowLeftOutByTheFilterIsSaidNotSelected) {
    AddDrive();
    // P0.01 now differs from its default 7, so it is the only row the filter keeps and P0.05 is
    // left out.
    bus->SetRegister(kJumpNode, 0x001, 9);
    ShowNode();
    page->OnToggleFilter();
    Pump();
    ASSERT_EQ(page->Rows(), std::vector<int>{1});
    jump->Go(0, 2);
    EXPECT_TRUE(selected.empty());
    // The notice names the code by its sub-code, and the filter stays on.
    EXPECT_EQ(notices, std::vector<std::string>{"[P0.05]等于缺省值,\"只显示不同项\"没有列出它"});
    EXPECT_TRUE(page->FilterOn());
}

TEST_F(JumpTest, FailedFetchDropsTheTarget) {
    AddDrive();
    ShowNode();
    sim::SimFaults faults;
    // A silent node never answers, so the fetch ends in a receive timeout.
    faults.silent = true;
    bus->SetFaults(kJumpNode, faults);
    jump->Go(1, 0);
    Pump();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"由于其他原因,返回失败,失败码为[接收超时],获取参数失败"});
    // Read again by hand, the group's rows select nothing.
    bus->SetFaults(kJumpNode, {});
    // The refresh loads both P1 rows, but the failed fetch already dropped the jump target.
    page->OnRefreshGroup();
    Pump();
    EXPECT_EQ(page->Rows().size(), 2u);
    EXPECT_TRUE(selected.empty());
}

TEST_F(JumpTest, RunningOperationRefusesTheJump) {
    AddDrive();
    ShowNode();
    // P1's fetch has started and is not pumped yet, so an operation is running when Go arrives.
    page->OnTreeSelection(1);
    ASSERT_TRUE(app->Progress().OperationInProgress());
    jump->Go(0, 1);
    Pump();
    // The refused jump leaves P1 as the shown group.
    EXPECT_EQ(page->ShownGroup(), 1);
    EXPECT_TRUE(selected.empty());
}

TEST_F(JumpTest, LockedDriveIsOfferedAnUnlockBeforeTheFetch) {
    AddDrive(kJumpPassword);
    ShowNode();
    // Locked again after ShowNode's unlock.
    app->Nodes().SetLocked(kJumpNode, 1);
    const size_t asked = ui.Questions().size();
    // The first Go meets a declined unlock question and starts no fetch.
    ui.AnswerNext(false);
    jump->Go(1, 1);
    ASSERT_EQ(ui.Questions().size(), asked + 1);
    EXPECT_EQ(ui.Questions().back(), "系统已经被锁定,需要输入密码才可以!");

    ui.AnswerPassword("1234");
    jump->Go(1, 1);
    // Counting the dialog from ShowNode, only the second Go opened one.
    EXPECT_EQ(ui.PasswordDialogs(), 2);
    EXPECT_TRUE(selected.empty());
    Pump();
    EXPECT_EQ(selected, std::vector<int>{1});
}

}  // namespace

}  // namespace vantaro
