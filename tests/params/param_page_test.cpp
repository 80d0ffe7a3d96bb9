/*
 * Tests the parameter page end to end, with the app wired over a real line to a simulated drive
 * whose function codes PageTables defines. The tests cover building the group tree, reading groups
 * in blocks of consecutive shown registers, hidden values, the default filter, locked drives and
 * passwords, refused fetches and edits, and how each editor kind turns input into the word
 * written. ScriptedUi supplies the queued answers and records messages, questions, editors and
 * progress. NewRequests returns only the bus traffic since its previous call, so tests call it
 * once to discard earlier requests before the step they check.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app_on_simulated_line.h"
#include "base/progress_dlg.h"
#include "base/progress_owner.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "config/drive_types.h"
#include "config/function_code_table.h"
#include "nodes/node_table.h"
#include "params/param_page.h"
#include "params/param_value_table.h"
#include "scripted_ui.h"
#include "sim/sim_bus.h"
#include "sim/sim_from_config.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

constexpr uint8_t kNode = 1;
constexpr uint16_t kPassword = 1234;

// Parameter definitions of drive type 0 shaped for the page: P0 twenty consecutive
// registers, P1 twenty with a gap after position 5 (in registers and in sub-codes: 6 to 9 are
// reserved), P2 a hidden parameter at position 2,
// P3 one parameter of each kind the editors know, P4 the group P3.06's maximum refers to.
std::array<FunctionCodeTable, kDriveTypeCount> PageTables() {
    // Only drive type 0 gets definitions, which is the type AddDrive gives the drive.
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    FunctionCodeTable& t = tables[0];
    // Each code goes at the next position of its group, and its sub-code is that position plus
    // reserved, so P1's position 6 gets sub-code 10. The arguments after the register are default,
    // ratio, modify mode, read mode and kind, as the notes on the P3 lines show.
    auto add = [&t](int group, uint32_t address, int32_t def, int16_t ratio, uint32_t modify,
                    uint32_t read, uint32_t kind, int32_t min, int32_t max, int reserved = 0) {
        const int position = t.GetCount(group);
        t.AddFunctionCode(group, address, static_cast<uint32_t>(position + reserved),
                          "参数" + std::to_string(position), def, ratio, modify, read, kind);
        t.AddDescLine(group, position, "说明");
        // Both bounds are plain numbers, marked by the leading 0; P3.06's maximum is replaced
        // below by one marked 1.
        t.SetMinBound(group, position, {0, static_cast<uint32_t>(min)});
        t.SetMaxBound(group, position, {0, static_cast<uint32_t>(max)});
    };
    t.SetDescription(0, "运行");
    // Register i holds default i, so every P0 code shows its position both as default and, from
    // the simulator, as current value.
    for (int i = 0; i < 20; ++i)
        add(0, static_cast<uint32_t>(i), i, 1, 0, 0, 1, 0, 65535);
    t.SetDescription(1, "间隙");
    // Registers 0x100 to 0x105, then 0x110 onward, so reads of P1 split at the gap.
    for (int i = 0; i < 20; ++i)
        add(1, static_cast<uint32_t>(i < 6 ? 0x100 + i : 0x110 + i - 6), 1, 1, 0, 0, 1, 0, 65535,
            i < 6 ? 0 : 4);
    t.SetDescription(2, "隐藏");
    // Read mode 2 hides position 2, at register 0x202.
    for (int i = 0; i < 6; ++i)
        add(2, static_cast<uint32_t>(0x200 + i), 3, 1, 0, i == 2 ? 2 : 0, 1, 0, 100);
    t.SetDescription(3, "编辑");
    add(3, 0x300, 0, 1, 0, 0, 0, 0, 1);  // enumeration
    t.AddDescLine(3, 0, "1:打开");
    add(3, 0x301, 0, -1, 0, 0, 1, -100, 100);  // signed
    add(3, 0x302, 500, 1, 1, 0, 1, 0, 1000);   // only while stopped
    add(3, 0x303, 7, 1, 2, 0, 1, 0, 100);      // never
    add(3, 0x304, 0, 10, 0, 0, 2, 0, 65535);   // hexadecimal with a ratio
    add(3, 0x305, 0xAB, 1, 0, 0, 2, 0, 0xFFFF);
    // Its maximum is then made to refer to P4.00, which stays unloaded until asked for.
    add(3, 0x306, 5, 1, 0, 0, 1, 0, 0);
    t.SetMaxBound(3, 6, {1, RelativeBoundValue(4, 0)});
    // Ratio 10 shows the stored 25 as 2.5 and makes the maximum 1000 read as 100.
    add(3, 0x307, 25, 10, 0, 0, 1, 0, 1000);  // a fraction
    t.SetDescription(4, "参考");
    add(4, 0x400, 50, 1, 0, 0, 1, 0, 100);
    return tables;
}

// The page in the tool's wiring, on the definitions above, over a real line to the simulator.
class PageTest : public AppOnSimulatedLine {
  protected:
    std::unique_ptr<ConfigTables> Tables() override {
        auto tables = std::make_unique<ConfigTables>();
        tables->functionCodes = PageTables();
        return tables;
    }

    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        page = &app->Page();
        // Counted so tests can see the lock indicator asked to refresh.
        page->SetLockBoxRefresh([this] { ++lockBoxRefreshes; });
    }

    // Unlike the jump fixture, it neither marks the node locked nor queues a password; the tests
    // do that themselves.
    void AddDrive(std::optional<uint16_t> password = {}) {
        line->AddDrive(kNode, 0, password);
        app->Nodes().SetDriveType(kNode, 0);
        app->Nodes().SetStatus(kNode, kStatusStandby);
    }

    // The drive becomes the page node and its first group is fetched.
    void ShowNode() {
        // Online first; a fetch while offline is refused with a message.
        ASSERT_EQ(engine->Connect(1), 0);
        page->OnPageNode(kNode);
        Pump();
    }

    void Select(int group) {
        page->OnTreeSelection(group);
        Pump();
    }

    // For a read, word holds the register count; for a write, it holds the value.
    struct Seen {
        uint8_t function;
        uint16_t address;
        uint16_t word;
        bool operator==(const Seen&) const = default;
    };
    // Requests since the last call.
    std::vector<Seen> NewRequests() {
        std::vector<Seen> seen;
        const std::vector<sim::SimRequest> all = bus->Requests();
        // Returns only the requests past seenBefore, then moves the mark to the end.
        for (size_t i = seenBefore; i < all.size(); ++i)
            seen.push_back({all[i].function, all[i].address, all[i].word});
        seenBefore = all.size();
        return seen;
    }

    // The columns are 0 the code, 1 its name, 2 the default, 3 the current value and 4 the
    // description.
    std::vector<std::string> ShownColumn(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < static_cast<int>(page->Rows().size()); ++row)
            texts.push_back(page->CellText(row, column));
        return texts;
    }

    std::string CurrentText(int position) {
        // Looks the position up among the rows, since the filter may have left it out.
        for (int row = 0; row < static_cast<int>(page->Rows().size()); ++row) {
            if (page->Rows()[row] == position) return page->CellText(row, 3);
        }
        return "(not listed)";
    }

    void Edit(int position) {
        page->EditParameter(position);
        Pump();
    }

    ParamPage* page = nullptr;
    int lockBoxRefreshes = 0;
    size_t seenBefore = 0;
};

TEST_F(PageTest, PageNodeBuildsTheTreeAndFetchesTheFirstGroup) {
    AddDrive();
    ShowNode();
    EXPECT_EQ(page->TreeRootText(), DriveTypeText(0));
    std::vector<std::string> items;
    for (const GroupTreeItem& item : page->TreeItems())
        items.push_back(item.text);
    EXPECT_EQ(items, (std::vector<std::string>{"P0族 运行", "P1族 间隙", "P2族 隐藏", "P3族 编辑",
                                               "P4族 参考"}));
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::Loaded);
    EXPECT_FALSE(app->Progress().OperationInProgress());
    // The progress text names the code just read with its value and the next one; the final event
    // closes the dialog.
    const std::vector<std::string> events = ui.ProgressEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "title:获取页面信息的进度"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "text:正在获取页面信息"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "text:已取[P0.15]的页面参数,值为[15],正在获取[P0.16]的页面参数"),
              events.end());
    EXPECT_EQ(events.back(), "close");
    ASSERT_EQ(page->Rows().size(), 20u);
    // All twenty codes are listed, so row 12 is position 12, with default 12 and current value 12.
    EXPECT_EQ(page->CellText(12, 0), "P0.12");
    EXPECT_EQ(page->CellText(12, 1), "参数12");
    EXPECT_EQ(page->CellText(12, 2), "12");
    EXPECT_EQ(page->CellText(12, 3), "12");
    EXPECT_EQ(page->CellText(12, 4), "说明");
    EXPECT_TRUE(ui.Messages().empty());
}

struct BlockCase {
    int group;
    std::vector<std::pair<uint16_t, uint16_t>> reads;  // first register, count
    // Names a case by its group in test output.
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << "P" << c.group; }
};

// The parameter interface first: behind the large page fixture its offset is too big for
// the sanitizer's type check.
class PageBlocks : public ::testing::WithParamInterface<BlockCase>, public PageTest {};

TEST_P(PageBlocks, GroupIsReadInBlocksOfConsecutiveShownRegisters) {
    AddDrive();
    ShowNode();
    // Discards the traffic of ShowNode's fetch.
    NewRequests();
    // P0 is already shown and loaded, so only a refresh reads it again; a click on it sends
    // nothing.
    if (GetParam().group != 0) {
        Select(GetParam().group);
    } else {
        page->OnRefreshGroup();
        Pump();
    }
    std::vector<std::pair<uint16_t, uint16_t>> reads;
    for (const Seen& seen : NewRequests()) {
        EXPECT_EQ(seen.function, 3);
        reads.emplace_back(seen.address, seen.word);
    }
    EXPECT_EQ(reads, GetParam().reads);
    EXPECT_EQ(app->PageTable().GetGroupState(GetParam().group), GroupState::Loaded);
}

// P0's twenty consecutive registers come as 16 then 4, P1 splits at its gap into 6 and 14, and P2
// skips hidden 0x202, giving 0x200 for 2 and 0x203 for 3.
INSTANTIATE_TEST_SUITE_P(Groups, PageBlocks,
                         ::testing::Values(BlockCase{0, {{0x0000, 16}, {0x0010, 4}}},
                                           BlockCase{1, {{0x0100, 6}, {0x0110, 14}}},
                                           BlockCase{2, {{0x0200, 2}, {0x0203, 3}}}));

TEST_F(PageTest, HiddenParameterShowsStars) {
    AddDrive();
    ShowNode();
    Select(2);
    // The hidden code is not read, and its cell shows stars.
    EXPECT_EQ(ShownColumn(3), (std::vector<std::string>{"3", "3", "******", "3", "3", "3"}));
}

TEST_F(PageTest, FilterHidesDefaultsAndShowsThemAgainWithoutTraffic) {
    AddDrive();
    // P0.03 now differs from its default 3, so it is the only row the filter keeps.
    bus->SetRegister(kNode, 0x0003, 99);
    ShowNode();
    NewRequests();
    page->OnToggleFilter();
    Pump();
    EXPECT_TRUE(page->FilterOn());
    EXPECT_EQ(ShownColumn(0), std::vector<std::string>{"P0.03"});
    EXPECT_EQ(ShownColumn(3), std::vector<std::string>{"99"});
    page->OnToggleFilter();
    Pump();
    EXPECT_EQ(page->Rows().size(), 20u);
    // Turning the filter off rebuilds the rows from values already held, without sending.
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageTest, ProgressAndListNameParametersBySubCodeBehindReservedOnes) {
    AddDrive();
    ShowNode();
    Select(1);
    const std::vector<std::string> events = ui.ProgressEvents();
    // The step after P1.05 names P1.10, because names follow sub-codes and skip the reserved 6 to
    // 9.
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "text:已取[P1.05]的页面参数,值为[1],正在获取[P1.10]的页面参数"),
              events.end());
    ASSERT_EQ(page->Rows().size(), 20u);
    EXPECT_EQ(page->CellText(6, 0), "P1.10");
}

TEST_F(PageTest, ClickOnTheShownGroupLeftUnloadedByALockAsksAgain) {
    AddDrive(kPassword);
    ShowNode();
    // The locked reply left P0 unloaded, since no password was queued.
    ASSERT_EQ(app->PageTable().GetGroupState(0), GroupState::NotLoaded);

    ui.AnswerPassword("1234");
    // A click on the shown group usually does nothing, but because P0 is unloaded the page asks
    // about the lock again and, given the password, fetches.
    Select(0);
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{"系统已经被锁定,需要输入密码才可以!"});
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::Loaded);
    EXPECT_EQ(page->Rows().size(), 20u);
}

TEST_F(PageTest, SelectingTheShownGroupOrAnotherDuringAFetchDoesNothing) {
    AddDrive();
    ShowNode();
    NewRequests();
    // Selecting the shown, loaded group sends nothing.
    Select(0);
    EXPECT_TRUE(NewRequests().empty());
    page->OnTreeSelection(1);
    ASSERT_TRUE(app->Progress().OperationInProgress());
    // This click arrives during P1's fetch and is ignored, so P3 stays unloaded.
    page->OnTreeSelection(3);
    Pump();
    EXPECT_EQ(page->ShownGroup(), 1);
    EXPECT_EQ(app->PageTable().GetGroupState(3), GroupState::NotLoaded);
}

TEST_F(PageTest, GroupSelectionIsIgnoredInListenMode) {
    AddDrive();
    ShowNode();
    NewRequests();
    CommSettings listen = app->Settings().Load();
    // In listen mode the page neither switches group nor sends.
    listen.WorkMode = kWorkModeListen;
    app->Settings().Store(listen);
    Select(1);
    EXPECT_EQ(page->ShownGroup(), 0);
    EXPECT_TRUE(NewRequests().empty());
}

TEST_F(PageTest, DriveTypeChangeDuringAFetchWaitsForThePagesNextCommand) {
    AddDrive();
    ShowNode();
    page->OnTreeSelection(1);
    // The type change is held while the fetch runs, and P1 still finishes loading.
    page->OnPageType(0);  // arrives while P1 is being fetched
    Pump();
    EXPECT_EQ(app->PageTable().GetGroupState(1), GroupState::Loaded);
    EXPECT_EQ(page->Rows().size(), 20u);
    NewRequests();
    // The next command first rebuilds for the type, dropping P1's state and refetching P0; none of
    // P3's registers are read.
    page->OnTreeSelection(3);  // the rebuild goes first and shows P0 again
    Pump();
    EXPECT_EQ(page->ShownGroup(), 0);
    EXPECT_EQ(app->PageTable().GetGroupState(1), GroupState::NotLoaded);
    EXPECT_EQ(NewRequests(), (std::vector<Seen>{{3, 0x0000, 16}, {3, 0x0010, 4}}));
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageTest, TimeoutInsideABlockEndsTheFetchAfterTheBlock) {
    AddDrive();
    sim::SimFaults faults;
    faults.answerRequests = 1;  // the first block is answered, the second is not
    bus->SetFaults(kNode, faults);
    ShowNode();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"由于其他原因,返回失败,失败码为[接收超时],获取参数失败"});
    // The first block was read, yet the group stays unloaded with no rows.
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::NotLoaded);
    EXPECT_TRUE(page->Rows().empty());
    EXPECT_EQ(ui.ProgressEvents().back(), "close");
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageTest, OfflineFetchSaysSo) {
    AddDrive();
    // Without Connect the page is offline, so the fetch is refused with no traffic.
    page->OnPageNode(kNode);
    Pump();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                 "目前处于离线状态, 该功能码不能获取.请设置为在线再操作,谢谢!"});
    EXPECT_TRUE(bus->Requests().empty());
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageTest, LockedReplyMarksTheNodeAndTheRightPasswordFetches) {
    AddDrive(kPassword);
    ShowNode();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"系统已经被锁定,需要输入密码才可以!请首先取消锁定"});
    // The locked reply marks the node locked and refreshes the lock indicator.
    EXPECT_EQ(app->Nodes().GetLocked(kNode), 1u);
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::NotLoaded);
    EXPECT_GE(lockBoxRefreshes, 1);

    NewRequests();
    // With the password queued, the refresh asks whether to unlock.
    ui.AnswerPassword("1234");
    page->OnRefreshGroup();
    Pump();
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{"系统已经被锁定,需要输入密码才可以!"});
    const std::vector<Seen> sent = NewRequests();
    ASSERT_FALSE(sent.empty());
    // The unlock writes the password to register 0x4000 with function 6 before any read.
    EXPECT_EQ(sent.front(), (Seen{6, 0x4000, kPassword}));
    EXPECT_EQ(app->Nodes().GetLocked(kNode), 0u);
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::Loaded);
    EXPECT_EQ(page->Rows().size(), 20u);
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageTest, WrongOrNoPasswordLeavesTheGroupUnloadedAndTheNodeLocked) {
    AddDrive(kPassword);
    app->Nodes().SetLocked(kNode, 1);
    // A wrong password is queued for the unlock during ShowNode.
    ui.AnswerPassword("4321");
    ShowNode();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"密码输入不正确,请重新输入"});
    EXPECT_EQ(app->Nodes().GetLocked(kNode), 1u);
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::NotLoaded);
    EXPECT_FALSE(app->Progress().OperationInProgress());

    NewRequests();
    // Declining the question opens no further password dialog and sends nothing.
    ui.AnswerNext(false);
    page->OnRefreshGroup();
    Pump();
    EXPECT_EQ(ui.PasswordDialogs(), 1);
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::NotLoaded);
    EXPECT_EQ(ui.ProgressEvents().back(), "close");
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

// The page with P3 (every kind of editor) shown.
class PageEdit : public PageTest {
  protected:
    // Before each test P3 is shown and its fetch traffic discarded.
    void SetUp() override {
        PageTest::SetUp();
        AddDrive();
        ShowNode();
        Select(3);
        ASSERT_EQ(app->PageTable().GetGroupState(3), GroupState::Loaded);
        NewRequests();
    }
};

TEST_F(PageEdit, DoNotStoreWritesWithBit15AndReadsThePlainRegister) {
    CommSettings wanted = app->Settings().Load();
    // With do-not-store, the write goes to the register with bit 15 set, 0x0105 | 0x8000 = 0x8105,
    // and the read-back to the plain register, so the stored value keeps its default 1.
    wanted.EepromMode = kEepromDoNotStore;
    app->Settings().Store(wanted);
    Select(1);
    NewRequests();
    // Group 1 position 5 is register 0x105.
    ui.AnswerEditor("42");
    Edit(5);
    EXPECT_EQ(NewRequests(), (std::vector<Seen>{{6, 0x8105, 42}, {3, 0x0105, 1}}));
    EXPECT_EQ(CurrentText(5), "42");
    EXPECT_EQ(bus->StoredValue(kNode, 0x0105), 1);
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageEdit, UnchangedValueWritesNothing) {
    // 500 is P3.02's current value, so the editor opens but no write follows.
    ui.AnswerEditor("500");
    Edit(2);
    EXPECT_EQ(ui.Editors().size(), 1u);
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

// The drive took a write whose answers came back broken: the page still shows the value from
// before, so entering that value again must write it rather than count it as unchanged.
TEST_F(PageEdit, AfterAnUnansweredWriteTheShownValueIsWrittenAgain) {
    sim::SimFaults broken;
    // Every answer fails its checksum, so the write reaches the drive but is never confirmed.
    broken.badChecksumEvery = 1;
    bus->SetFaults(kNode, broken);
    ui.AnswerEditor("600");
    Edit(2);
    bus->SetFaults(kNode, {});
    ASSERT_EQ(ui.Messages(),
              std::vector<std::string>{"由于其他原因,返回失败,失败码为[应答校验错误],写参数失败"});
    ASSERT_EQ(bus->ReadRegister(kNode, 0x0302).value_or(0), 600);
    EXPECT_EQ(CurrentText(2), "500");
    // The group is marked unconfirmed, which makes the next equal value count as changed.
    EXPECT_TRUE(app->PageTable().Unconfirmed(3));
    NewRequests();

    ui.AnswerEditor("500");
    Edit(2);
    EXPECT_EQ(NewRequests(), (std::vector<Seen>{{6, 0x0302, 500}, {3, 0x0302, 1}}));
    EXPECT_EQ(bus->ReadRegister(kNode, 0x0302).value_or(0), 500);
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageEdit, HiddenParameterIsAlwaysWrittenAndNeverReadBack) {
    Select(2);
    NewRequests();
    // The editor starts from 0, not the drive's value, and the write is not read back.
    ui.AnswerEditor("0");
    Edit(2);
    ASSERT_EQ(ui.Editors().size(), 1u);
    EXPECT_EQ(ui.Editors()[0].start, "0");
    EXPECT_EQ(NewRequests(), (std::vector<Seen>{{6, 0x0202, 0}}));
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageEdit, StoppedOnlyParameterIsRefusedWhileRunning) {
    // Forward and reverse both refuse a stopped-only code, naming the node and the state; standby
    // allows it below.
    const struct {
        uint32_t status;
        const char* message;
    } cases[] = {
        {kStatusForward, "该功能码运行状态不可更改,当前站点[1],当前运行状态[正转]"},
        {kStatusReverse, "该功能码运行状态不可更改,当前站点[1],当前运行状态[反转]"},
    };
    for (const auto& c : cases) {
        app->Nodes().SetStatus(kNode, c.status);
        ui.AnswerEditor("600");
        Edit(2);
        EXPECT_EQ(ui.Messages().back(), c.message);
        EXPECT_TRUE(NewRequests().empty());
    }
    app->Nodes().SetStatus(kNode, kStatusStandby);
    ui.AnswerEditor("600");
    Edit(2);
    EXPECT_EQ(NewRequests(), (std::vector<Seen>{{6, 0x0302, 600}, {3, 0x0302, 1}}));
    EXPECT_EQ(CurrentText(2), "600");
}

TEST_F(PageEdit, NeverModifiableParameterIsRefused) {
    ui.AnswerEditor("8");
    // Modify mode 2 refuses the value before any write.
    Edit(3);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"该功能码不允许修改, 谢谢"});
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageEdit, OutOfRangeValueIsRefusedWithTheEditorsMessage) {
    ui.AnswerEditor("1001");
    Edit(2);
    // P3.07's ratio 10 makes its maximum read as 100, so 100.5 is out of range, as is 1001 for
    // P3.02's maximum of 1000.
    ui.AnswerEditor("100.5");
    Edit(7);
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{"输入值非法,应该在0与1000之间",
                                        "输入值非法,应该在0.000000与100.000000之间"}));
    EXPECT_TRUE(NewRequests().empty());
}

TEST_F(PageEdit, UnloadedMaximumReferenceOffersTheGroupAndOpensNoEditor) {
    // P4 is not loaded, so the page offers to load it, and the answer brings P4 up instead of an
    // editor.
    Edit(6);
    EXPECT_EQ(ui.Questions(),
              std::vector<std::string>{"[P3.06]的最大值参考的功能码[P4]没有载入,需要载入吗?"});
    EXPECT_TRUE(ui.Editors().empty());
    EXPECT_EQ(page->SelectedTreeGroup(), 4);
    EXPECT_EQ(page->ShownGroup(), 4);
    EXPECT_EQ(app->PageTable().GetGroupState(4), GroupState::Loaded);
}

TEST_F(PageEdit, EachKindOpensItsEditor) {
    const struct {
        int position;
        const char* title;
        const char* valueLabel;
        const char* start;
    } cases[] = {
        {0, "设置枚举", "当前值", "0"},          {1, "设置十进制整数", "当前值", "0"},
        {4, "设置浮点数", "当前值", "0"},  // hexadecimal, but with ratio 10
        {5, "设置HEX整数", "当前值 0X", "00AB"}, {7, "设置浮点数", "当前值", "2.5"},
    };
    // Position 5 starts as four hex digits of 0xAB, position 7 as 25 divided by ratio 10, and
    // position 4 gets the decimal editor despite its hex kind.
    for (const auto& c : cases) {
        Edit(c.position);
        ASSERT_FALSE(ui.Editors().empty());
        const ScriptedUi::ShownEditor shown = ui.Editors().back();
        EXPECT_EQ(shown.title, c.title) << c.position;
        EXPECT_EQ(shown.valueLabel, c.valueLabel);
        EXPECT_EQ(shown.start, c.start);
        EXPECT_EQ(shown.codeLabel, "功能码");
        EXPECT_EQ(shown.descLabel, "描述");
        EXPECT_EQ(shown.desc, "参数" + std::to_string(c.position));
    }
    // The enumeration editor gets the code's description lines.
    EXPECT_EQ(ui.Editors()[0].lines, (std::vector<std::string>{"说明", "1:打开"}));
    EXPECT_TRUE(NewRequests().empty());
}

TEST_F(PageEdit, EnumerationLineAndHexTextBecomeTheValue) {
    ui.AnswerEditor("1");
    Edit(0);
    // The first hex answer holds a non-hex character and is refused with a message; the next, ff,
    // writes 255, shown as 0x00FF.
    ui.AnswerEditor("1g");
    ui.AnswerEditor("ff");
    Edit(5);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"输入中包含非法字符,转换失败,请重新输入"});
    EXPECT_EQ(
        NewRequests(),
        (std::vector<Seen>{{6, 0x0300, 1}, {3, 0x0300, 1}, {6, 0x0305, 255}, {3, 0x0305, 1}}));
    EXPECT_EQ(CurrentText(0), "1");
    EXPECT_EQ(CurrentText(5), "0x00FF");
}

TEST_F(PageEdit, SignedValueIsWrittenAsItsWordAndShownAgain) {
    ui.AnswerEditor("-5");
    Edit(1);
    // Ratio -1 marks a signed value, so -5 goes out as the 16-bit two's complement 0xFFFB.
    EXPECT_EQ(NewRequests(), (std::vector<Seen>{{6, 0x0301, 0xFFFB}, {3, 0x0301, 1}}));
    EXPECT_EQ(bus->ReadRegister(kNode, 0x0301), 0xFFFB);
    EXPECT_EQ(CurrentText(1), "-5");
}

TEST_F(PageEdit, OfflineEditSaysSo) {
    // Going offline after the fetch refuses the edit before any editor opens.
    engine->Connect(0);
    Edit(1);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                 "目前处于离线状态, 该功能码不能更改.请设置为在线再操作,谢谢!"});
    EXPECT_TRUE(ui.Editors().empty());
}

TEST_F(PageEdit, HexadecimalWithARatioShowsNothingAndSaysSoOnce) {
    // Read twice, the bad ratio is reported once, through a posted message that RunPosted
    // delivers.
    EXPECT_EQ(CurrentText(4), "");
    EXPECT_EQ(CurrentText(4), "");
    ui.RunPosted();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                 "参数[P3.04]的倍率非法,如果是十六进制表示,必须为1,请修改并重启"});
}

TEST_F(PageTest, WriteRefusedByALockedDriveMarksTheNodeLocked) {
    AddDrive(kPassword);
    app->Nodes().SetLocked(kNode, 1);
    // The password unlocks the drive during ShowNode, so the node table shows it unlocked.
    ui.AnswerPassword("1234");
    ShowNode();
    Select(3);
    ASSERT_EQ(app->PageTable().GetGroupState(3), GroupState::Loaded);
    TaskRecorder recorder;
    // Locked behind the page's back.
    ASSERT_EQ(QueueLock(*engine, TaskClass::Commands, kNode, recorder.Tagged()), 0);
    Pump();
    NewRequests();
    ui.AnswerEditor("-5");
    Edit(1);
    // The write goes out once and is not read back, because the drive refuses it.
    EXPECT_EQ(NewRequests(), (std::vector<Seen>{{6, 0x0301, 0xFFFB}}));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"该站点已经被密码锁定,请解锁后再处理"});
    EXPECT_EQ(app->Nodes().GetLocked(kNode), 1u);
    // P3.01 keeps its fetched 0.
    EXPECT_EQ(CurrentText(1), "0");
    EXPECT_FALSE(app->Progress().OperationInProgress());
    // The drive answered that it refused: the page's values stay the drive's.
    EXPECT_FALSE(app->PageTable().Unconfirmed(3));
}

TEST_F(PageEdit, WriteToALockedNodeUnlocksFirstThenWrites) {
    app->Nodes().SetLocked(kNode, 1);
    ui.AnswerEditor("-5");
    // With value and password both queued, the page asks to unlock, writes the password, then
    // writes the value and reads it back.
    ui.AnswerPassword("1234");
    Edit(1);
    EXPECT_EQ(ui.Questions(),
              std::vector<std::string>{"系统已经被锁定,需要输入密码才可以!现在就解除锁定?"});
    EXPECT_EQ(NewRequests(),
              (std::vector<Seen>{{6, 0x4000, kPassword}, {6, 0x0301, 0xFFFB}, {3, 0x0301, 1}}));
    EXPECT_EQ(app->Nodes().GetLocked(kNode), 0u);
    EXPECT_EQ(CurrentText(1), "-5");
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(PageEdit, DecliningTheUnlockMarksTheNodeLocked) {
    app->Nodes().SetLocked(kNode, 1);
    const int before = lockBoxRefreshes;
    ui.AnswerEditor("-5");
    // Declining opens no password dialog, sends no write and refreshes the lock indicator once
    // more.
    ui.AnswerNext(false);
    Edit(1);
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_EQ(ui.PasswordDialogs(), 0);
    EXPECT_EQ(app->Nodes().GetLocked(kNode), 1u);
    EXPECT_EQ(lockBoxRefreshes, before + 1);
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

}  // namespace

}  // namespace vantaro
