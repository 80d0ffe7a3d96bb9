#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "config/workbook_path.h"
#include "engine_fixture.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "sim/sim_bus.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

constexpr const char* kAddPrompt = "目前处于离线状态,不能增加节点,是否要设置在线状态?";

// The node commands in the tool's wiring, over a real line to the simulator.
class NodeDiscovery : public AppOnSimulatedLine {
  protected:
    void AddDrive(uint8_t address, uint32_t driveType) { line->AddDrive(address, driveType); }

    // What the progress window showed for the discovery, up to its closing; the page of the
    // node found fetches its first group after it.
    std::vector<std::string> DiscoveryEvents() const {
        std::vector<std::string> events;
        for (const std::string& event : ui.ProgressEvents()) {
            events.push_back(event);
            if (event == "close") break;
        }
        return events;
    }

    // The texts the discovery's progress window showed, in order.
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const std::string& event : DiscoveryEvents()) {
            if (event.rfind("text:", 0) == 0) texts.push_back(event.substr(5));
        }
        return texts;
    }

    int Steps() const {
        int steps = 0;
        for (const std::string& event : DiscoveryEvents()) {
            if (event.rfind("bar:", 0) == 0 && event != "bar:0/3") ++steps;
        }
        return steps;
    }
};

TEST_F(NodeDiscovery, FindsTheOneDriveOfARange) {
    AddDrive(2, 5);  // KRM: type code 0x0101, standby
    ui.AnswerNodeRange(1, 3);
    app->Commands().OnAddNode();
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{kAddPrompt});
    EXPECT_TRUE(engine->CommOpen());
    EXPECT_TRUE(app->Progress().OperationInProgress());
    ui.RunPosted();  // the window opens before the first reply comes back
    Pump();

    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{
                                "正在增加节点[1]",
                                "节点[1]的类型返回错误原因码为[接收超时],接下来获取站点[2]的类型",
                                "节点[2]的类型成功返回,接下来获取该站点的类型",
                                "节点[2]的状态成功返回,接下来获取站点[3]的类型",
                                "节点[3]的类型返回错误原因码为[接收超时]",
                            }));
    EXPECT_EQ(Steps(), 3);
    EXPECT_EQ(DiscoveryEvents().back(), "close");
    // The node found becomes the page node, whose first group is fetched at once.
    EXPECT_EQ(app->Page().PageNode(), 2);
    EXPECT_EQ(ui.ProgressEvents().back(), "close");
    EXPECT_EQ(app->Nodes().GetDriveType(2), 5u);
    EXPECT_STREQ(DriveTypeText(app->Nodes().GetDriveType(2)), "KRM");
    EXPECT_STREQ(NodeStatusText(app->Nodes().GetStatus(2)), "变频器待机中");
    EXPECT_FALSE(app->Nodes().IsPresent(1));
    EXPECT_FALSE(app->Nodes().IsPresent(3));
    EXPECT_EQ(app->Selection().PageNode(), 2);
    EXPECT_EQ(app->Selection().SlotNode(0), 2);
    EXPECT_EQ(engine->NoReplyCount(1), 0);
    EXPECT_FALSE(app->Progress().OperationInProgress());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NodeDiscovery, ARangeWithoutDrivesEndsWithAMessageNamingIt) {
    ui.AnswerNodeRange(5, 7);
    app->Commands().OnAddNode();
    Pump();
    ui.AnswerNodeRange(9, 9);
    app->Commands().OnAddNode();
    Pump();
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{
                                 "节点[5]到[7]之间没有找到变频器, 请检查地址、通讯设置和接线",
                                 "节点[9]没有找到变频器, 请检查地址、通讯设置和接线"}));
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(NodeDiscovery, RefusedRangesSendNothing) {
    engine->Connect(1);
    ui.AnswerNodeRange(5, 3);
    app->Commands().OnAddNode();
    app->Nodes().SetDriveType(2, 0);
    app->Nodes().SetStatus(2, 3);
    ui.AnswerNodeRange(1, 3);
    app->Commands().OnAddNode();
    Pump();
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"增加节点失败,开始地址不能大于结束地址",
                                                       "增加节点失败,[2]站点已经存在"}));
    EXPECT_TRUE(bus->Requests().empty());
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(NodeDiscovery, GoingOnlineOnAMissingPortFails) {
    app->Settings().Store({.PortIndex = 1});
    ui.AnswerNodeRange(1, 3);
    app->Commands().OnAddNode();
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{
                  "打开[COM2(/dev/vantaro-no-such-port-2)]串口失败, 错误原因码为:0X2",
                  "很遗憾的告诉你,从离线设置为在线失败,请检查一下硬件或者配置参数?"}));
    EXPECT_FALSE(engine->CommOpen());
    ui.AnswerNext(false);
    app->Commands().OnAddNode();
    EXPECT_EQ(ui.Messages().size(), 2u);
    app->Commands().OnOnline();
    EXPECT_EQ(ui.Messages().back(), "初始化串口失败,请检查一下软硬件的配置,在设置");
}

// 在线, 离线, 在线 on the same pseudo-terminal, then a discovery on it.
TEST_F(NodeDiscovery, OnlineOfflineOnlineKeepsTheLine) {
    AddDrive(2, 5);
    app->Commands().OnOnline();
    app->Commands().OnOffline();
    EXPECT_FALSE(app->Commands().Online());
    app->Commands().OnOnline();
    EXPECT_TRUE(app->Commands().Online());
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
    ui.AnswerNodeRange(2, 2);
    app->Commands().OnAddNode();
    Pump();
    EXPECT_EQ(app->Nodes().GetDriveType(2), 5u);
}

TEST_F(NodeDiscovery, ANodeThatStopsAnsweringIsDroppedAndReleased) {
    AddDrive(2, 5);
    AddDrive(4, 0);
    ui.AnswerNodeRange(2, 4);
    app->Commands().OnAddNode();
    Pump();
    ASSERT_EQ(app->Selection().PageNode(), 2);
    ui.AnswerSelection({2, 4});
    app->Commands().OnSwitchMonitorNode();
    ASSERT_EQ(app->Selection().SlotNode(1), 4);

    sim::SimFaults silent;
    silent.silent = true;
    bus->SetFaults(2, silent);
    TaskRecorder recorder;
    for (uint16_t reg : {0x0100, 0x0102, 0x0104, 0x0106})
        engine->AddTask(TaskClass::Page, 2, 3, reg, recorder.Tagged(), 0);
    Pump();
    EXPECT_FALSE(app->Nodes().IsPresent(2));
    EXPECT_EQ(app->Nodes().GetDriveType(2), kNoDriveType);
    EXPECT_EQ(app->Selection().PageNode(), 4);
    EXPECT_EQ(app->Selection().SlotNode(0), 0);
    EXPECT_EQ(app->Selection().SlotNode(1), 4);
    EXPECT_EQ(ui.Statuses(),
              std::vector<std::string>{"节点[2]连续4次没有应答, 已经被去掉, 页面改为显示节点[4]"});
}

TEST_F(NodeDiscovery, ChoosersKeepThePageNodeShownAndMonitored) {
    AddDrive(2, 5);
    AddDrive(3, 0);
    ui.AnswerNodeRange(2, 3);
    app->Commands().OnAddNode();
    Pump();
    ASSERT_EQ(app->Selection().PageNode(), 2);

    ui.AnswerSelection({2, 3});
    app->Commands().OnDeleteNode();
    ui.AnswerSelection({3});
    app->Commands().OnSwitchMonitorNode();
    ui.AnswerSelection({});
    app->Commands().OnSwitchPageNode();
    ui.AnswerSelection({2});
    app->Commands().OnSwitchPageNode();
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{"节点[2]正在页面显示,删除站点失败,不作任何操作",
                                        "当前变频器[2]被移出显示队列了,更换监控变频器失败",
                                        "当前站点不能被去掉", "已经是当前变频器,无需更改"}));
    EXPECT_TRUE(app->Nodes().IsPresent(3));  // nothing deleted

    const auto shown = ui.Selections();
    EXPECT_EQ(shown[0].title, "选择待删除变频器");
    EXPECT_EQ(shown[0].maximum, 248);
    EXPECT_EQ(shown[0].categories.size(), 8u);
    EXPECT_EQ(shown[0].items,
              (std::vector<std::pair<std::string, uint32_t>>{{"节点2", 2}, {"节点3", 3}}));
    EXPECT_EQ(shown[1].preselected, std::vector<uint32_t>{2});

    ui.AnswerSelection({3});
    app->Commands().OnSwitchPageNode();
    EXPECT_EQ(app->Selection().PageNode(), 3);
    EXPECT_EQ(app->Selection().SlotNode(0), 3);
    ui.AnswerSelection({2});
    app->Commands().OnDeleteNode();
    EXPECT_FALSE(app->Nodes().IsPresent(2));
}

// The tool's wiring on an in-memory line whose drive 1 answers a type code no drive has.
TEST(NodeDiscoveryOnAScriptedLine, UnknownTypeCodeResetsTheNodeAndGoesOn) {
    ManualClock clock;
    ScriptedUi ui;
    auto fake = std::make_unique<FakeSerialPort>(clock);
    fake->Respond([](const std::vector<uint8_t>& f) {
        const uint16_t reg = static_cast<uint16_t>(f[2] << 8 | f[3]);
        const uint16_t value = f[0] == 1 ? 0x0006 : (reg == reg::kTypeCode ? 0x0001 : 3);
        return WithCrc({f[0], 3, 2, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    });
    auto tables = AppContext::LoadWorkbook(DefaultWorkbookPath(), ui);
    ASSERT_NE(tables, nullptr);
    AppContext app(std::move(tables), PortMap{}, ui, std::move(fake), clock);
    ui.AnswerNodeRange(1, 2);
    app.Commands().OnAddNode();
    while (app.Engine().RunOnePass())
        ui.RunPosted();
    ui.RunPosted();
    EXPECT_FALSE(app.Nodes().IsPresent(1));
    EXPECT_EQ(app.Nodes().GetDriveType(1), kNoDriveType);
    EXPECT_EQ(app.Nodes().GetDriveType(2), 0u);
    EXPECT_EQ(app.Selection().PageNode(), 2);
}

// With the fast line on, each address is first asked with a short wait: drive 2's first answer
// comes broken, so it is asked again with the whole limit and found; the silent 1 and 3 are not.
TEST(NodeDiscoveryOnAScriptedLine, FastScanAsksABrokenAnswerAgainWithTheWholeLimit) {
    ManualClock clock;
    ScriptedUi ui;
    auto fake = std::make_unique<FakeSerialPort>(clock);
    FakeSerialPort* line = fake.get();
    int typeReadsOf2 = 0;
    line->Respond([&typeReadsOf2](const std::vector<uint8_t>& f) -> std::vector<uint8_t> {
        if (f[0] != 2) return {};
        const uint16_t reg = static_cast<uint16_t>(f[2] << 8 | f[3]);
        const uint16_t value = reg == reg::kTypeCode ? 0x0001 : 3;
        std::vector<uint8_t> reply =
            WithCrc({2, 3, 2, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
        if (reg == reg::kTypeCode && ++typeReadsOf2 == 1) reply.back() ^= 0xFF;
        return reply;
    });
    auto tables = AppContext::LoadWorkbook(DefaultWorkbookPath(), ui);
    ASSERT_NE(tables, nullptr);
    AppContext app(std::move(tables), PortMap{}, ui, std::move(fake), clock);
    app.Settings().Store({.FastReply = kFastReplyOn});
    ui.AnswerNodeRange(1, 3);
    app.Commands().OnAddNode();
    // The discovery alone: the page of the node found is not started.
    while (app.Progress().OperationInProgress() && app.Engine().RunOnePass()) {
    }

    EXPECT_EQ(typeReadsOf2, 2);
    EXPECT_EQ(app.Nodes().GetDriveType(2), 0u);
    EXPECT_FALSE(app.Nodes().IsPresent(1));
    EXPECT_FALSE(app.Nodes().IsPresent(3));
    // Short first-byte waits for 1, 2 (broken) and 3; the whole limit for 2 again and for its
    // status. The line just opened, and 2 before it is asked again, must be quiet as long as a
    // drive takes to answer the longest reply.
    const std::vector<int>& waits = line->ReadTimeouts();
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 59), 3);
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 500), 2);
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 76), 2);
}

}  // namespace

}  // namespace vantaro
