#include <gtest/gtest.h>

#include <cerrno>

#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "config/monitor_table.h"
#include "engine_fixture.h"
#include "engine_on_simulated_line.h"
#include "nodes/node_commands.h"
#include "nodes/node_selection.h"
#include "nodes/node_table.h"
#include "shell/progress_dlg.h"
#include "shell/progress_owner.h"
#include "sim/sim_bus.h"

namespace {

constexpr const char* kAddPrompt = "目前处于离线状态,不能增加节点,是否要设置在线状态?";

// The node commands over a real line to the simulator.
class NodeDiscovery : public EngineOnSimulatedLine {
  protected:
    void SetUp() override {
        EngineOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        monitor.SetNodeRows();
        commands = std::make_unique<NodeCommands>(*engine, settings, nodes, monitor, owner,
                                                  progress, selection, ui);
        engine->SetNodeLostHook(NodeCommands::NodeLost, commands.get());
    }

    void AddDrive(uint8_t address, uint32_t driveType) {
        SimDriveSpec setup;
        setup.address = address;
        setup.driveType = driveType;
        ASSERT_EQ(bus->AddDrive(setup), 0);
    }

    // The texts the progress window showed, in order.
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const std::string& event : ui.ProgressEvents()) {
            if (event.rfind("text:", 0) == 0) texts.push_back(event.substr(5));
        }
        return texts;
    }

    int Steps() const {
        int steps = 0;
        for (const std::string& event : ui.ProgressEvents()) {
            if (event.rfind("bar:", 0) == 0 && event != "bar:0/3") ++steps;
        }
        return steps;
    }

    NodeTable nodes;
    MonitorTable monitor;
    NodeSelection selection{nodes};
    CProgressDlg progress{ui.progressWindow()};
    ProgressOwner owner{ui, progress};
    std::unique_ptr<NodeCommands> commands;
};

TEST_F(NodeDiscovery, FindsTheOneDriveOfARange) {
    AddDrive(2, 5);  // KRM: type code 0x0101, standby
    ui.AnswerNodeRange(1, 3);
    commands->OnAddNode();
    EXPECT_EQ(ui.Questions(), std::vector<std::string>{kAddPrompt});
    EXPECT_TRUE(engine->CommOpen());
    EXPECT_TRUE(progress.OperationInProgress());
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
    EXPECT_EQ(ui.ProgressEvents().back(), "close");
    EXPECT_EQ(nodes.GetDriveType(2), 5u);
    EXPECT_STREQ(DriveTypeText(nodes.GetDriveType(2)), "KRM");
    EXPECT_STREQ(NodeStatusText(nodes.GetStatus(2)), "变频器待机中");
    EXPECT_FALSE(nodes.IsPresent(1));
    EXPECT_FALSE(nodes.IsPresent(3));
    EXPECT_EQ(selection.PageNode(), 2);
    EXPECT_EQ(selection.SlotNode(0), 2);
    EXPECT_EQ(engine->NoReplyCount(1), 0);
    EXPECT_FALSE(progress.OperationInProgress());
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NodeDiscovery, RefusedRangesSendNothing) {
    engine->Connect(1);
    ui.AnswerNodeRange(5, 3);
    commands->OnAddNode();
    nodes.SetDriveType(2, 0);
    nodes.SetStatus(2, 3);
    ui.AnswerNodeRange(1, 3);
    commands->OnAddNode();
    Pump();
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"增加节点失败,开始地址不能大于结束地址",
                                                       "增加节点失败,[2]站点已经存在"}));
    EXPECT_TRUE(bus->Requests().empty());
    EXPECT_FALSE(progress.OperationInProgress());
}

TEST_F(NodeDiscovery, GoingOnlineOnAMissingPortFails) {
    ports.Set(0, "/dev/vantaro-no-such-port");
    ui.AnswerNodeRange(1, 3);
    commands->OnAddNode();
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{
                  "打开[COM1]串口失败, 错误原因码为:0X2",
                  "很遗憾的告诉你,从离线设置为在线失败,请检查一下硬件或者配置参数?"}));
    EXPECT_FALSE(engine->CommOpen());
    ui.AnswerNext(false);
    commands->OnAddNode();
    EXPECT_EQ(ui.Messages().size(), 2u);
    commands->OnOnline();
    EXPECT_EQ(ui.Messages().back(), "初始化串口失败,请检查一下软硬件的配置,在设置");
}

TEST_F(NodeDiscovery, ANodeThatStopsAnsweringIsDroppedAndReleased) {
    AddDrive(2, 5);
    AddDrive(4, 0);
    ui.AnswerNodeRange(2, 4);
    commands->OnAddNode();
    Pump();
    ASSERT_EQ(selection.PageNode(), 2);
    ui.AnswerSelection({2, 4});
    commands->OnSwitchMonitorNode();
    ASSERT_EQ(selection.SlotNode(1), 4);

    SimFaults silent;
    silent.silent = true;
    bus->SetFaults(2, silent);
    for (uint16_t reg : {0x0100, 0x0102, 0x0104, 0x0106}) {
        engine->AddTask(
            0, 2, 3, reg, [](uintptr_t, uintptr_t, uint8_t, uint8_t, uint16_t, int32_t, int32_t) {},
            0, 0, 0);
    }
    Pump();
    EXPECT_FALSE(nodes.IsPresent(2));
    EXPECT_EQ(nodes.GetDriveType(2), kNoDriveType);
    EXPECT_EQ(selection.PageNode(), 4);
    EXPECT_EQ(selection.SlotNode(0), 0);
    EXPECT_EQ(selection.SlotNode(1), 4);
}

TEST_F(NodeDiscovery, ChoosersKeepThePageNodeShownAndMonitored) {
    AddDrive(2, 5);
    AddDrive(3, 0);
    ui.AnswerNodeRange(2, 3);
    commands->OnAddNode();
    Pump();
    ASSERT_EQ(selection.PageNode(), 2);

    ui.AnswerSelection({2, 3});
    commands->OnDeleteNode();
    ui.AnswerSelection({3});
    commands->OnSwitchMonitorNode();
    ui.AnswerSelection({});
    commands->OnSwitchPageNode();
    ui.AnswerSelection({2});
    commands->OnSwitchPageNode();
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{"节点[2]正在页面显示,删除站点失败,不作任何操作",
                                        "当前变频器[2]被移出显示队列了,更换监控变频器失败",
                                        "当前站点不能被去掉", "已经是当前变频器,无需更改"}));
    EXPECT_TRUE(nodes.IsPresent(3));  // nothing deleted

    const auto shown = ui.Selections();
    EXPECT_EQ(shown[0].title, "选择待删除变频器");
    EXPECT_EQ(shown[0].maximum, 248);
    EXPECT_EQ(shown[0].categories.size(), 8u);
    EXPECT_EQ(shown[0].items,
              (std::vector<std::pair<std::string, uint32_t>>{{"节点2", 2}, {"节点3", 3}}));
    EXPECT_EQ(shown[1].preselected, std::vector<uint32_t>{2});

    ui.AnswerSelection({3});
    commands->OnSwitchPageNode();
    EXPECT_EQ(selection.PageNode(), 3);
    EXPECT_EQ(selection.SlotNode(0), 3);
    ui.AnswerSelection({2});
    commands->OnDeleteNode();
    EXPECT_FALSE(nodes.IsPresent(2));
}

TEST(NodeDiscoveryOnAScriptedLine, UnknownTypeCodeResetsTheNodeAndGoesOn) {
    ManualClock clock;
    ScriptedUi ui;
    SharedCommSettings settings;
    PortMap ports;
    auto fake = std::make_unique<FakeSerialPort>(clock);
    FakeSerialPort* line = fake.get();
    CCommEngine engine(settings, ports, ui, std::move(fake), clock);
    line->Respond([](const std::vector<uint8_t>& f) {
        const uint16_t reg = static_cast<uint16_t>(f[2] << 8 | f[3]);
        const uint16_t value = f[0] == 1 ? 0x0006 : (reg == reg::kTypeCode ? 0x0001 : 3);
        return WithCrc({f[0], 3, 2, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    });
    NodeTable nodes;
    MonitorTable monitor;
    NodeSelection selection(nodes);
    CProgressDlg progress(ui.progressWindow());
    ProgressOwner owner(ui, progress);
    NodeCommands commands(engine, settings, nodes, monitor, owner, progress, selection, ui);
    ui.AnswerNodeRange(1, 2);
    commands.OnAddNode();
    while (engine.RunOnePass())
        ui.RunPosted();
    ui.RunPosted();
    EXPECT_FALSE(nodes.IsPresent(1));
    EXPECT_EQ(nodes.GetDriveType(1), kNoDriveType);
    EXPECT_EQ(nodes.GetDriveType(2), 0u);
    EXPECT_EQ(selection.PageNode(), 2);
}

}  // namespace
