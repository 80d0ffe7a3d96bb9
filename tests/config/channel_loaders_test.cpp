/*
 * Tests the loaders that fill the monitor table and the analog and terminal scope channel tables
 * from sheets of a test workbook. Each loader takes a workbook path, a sheet name, the table to
 * fill and a scripted UI that collects messages. The tests expect success to return 0 with no
 * message, and a failure to return -1 with either no message or exactly one. The parameterized
 * suite maps each faulty sheet to the exact message its loader must show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/channel_loaders.h"
#include "config/monitor_table.h"
#include "config/scope_channel_tables.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

const std::string kChannelsWorkbook = std::string(CONFIG_FIXTURE_DIR) + "/channels.xls";
using Lines = std::vector<std::string>;

TEST(MonitorSheet, NodeRowsComeFirstThenTheSheet) {
    MonitorTable table;
    ScriptedUi ui;
    ASSERT_EQ(LoadMonitorSheet(kChannelsWorkbook, "monitor_ok", table, ui), 0);
    EXPECT_TRUE(ui.Messages().empty());
    // The table counts node rows ahead of the sheet's rows. Indexes 0 to 3 are node rows and the
    // sheet's first quantity lands at index 4, so 7 entries mean three sheet rows.
    ASSERT_EQ(table.GetCount(), 7u);
    EXPECT_EQ(*table.GetName(0), "是否当前变频器");
    EXPECT_EQ(*table.GetName(3), "在线状态");
    EXPECT_EQ(table.GetAddress(3), -1);
    EXPECT_EQ(table.GetRatio(3), 1);
    EXPECT_EQ(table.GetAddress(4), 4096);
    EXPECT_EQ(*table.GetName(4), "输出频率");
    EXPECT_EQ(table.GetDefaultRate(4), 2u);
    EXPECT_EQ(table.GetRatio(5), -10);  // a signed quantity
    EXPECT_EQ(table.GetDefaultRate(6), 7u);
    // Index 7 is past the count, and each getter answers its neutral value there.
    EXPECT_EQ(table.GetAddress(7), -1);
    EXPECT_EQ(table.GetName(7), nullptr);
    EXPECT_EQ(table.GetRatio(7), 0xFFFF);
}

TEST(MonitorSheet, KeepsThe96FirstQuantities) {
    MonitorTable table;
    ScriptedUi ui;
    ASSERT_EQ(LoadMonitorSheet(kChannelsWorkbook, "monitor_120", table, ui), 0);
    // 100 entries are the four node rows plus 96 sheet quantities; any rows beyond are dropped
    // without a message.
    EXPECT_EQ(table.GetCount(), 100u);
    EXPECT_EQ(*table.GetName(99), "量96");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(ScopeSheets, KeepThe49FirstChannels) {
    AnalogChannelTable analog;
    TerminalChannelTable terminal;
    ScriptedUi ui;
    ASSERT_EQ(LoadAnalogScopeSheet(kChannelsWorkbook, "analog_60", analog, ui), 0);
    ASSERT_EQ(LoadTerminalScopeSheet(kChannelsWorkbook, "terminal_60", terminal, ui), 0);
    // Each sheet holds more channels than are kept. 49 remain, the last at index 48, and no
    // message is shown.
    EXPECT_EQ(analog.count, 49u);
    EXPECT_EQ(analog.channels[48].name, "量48");
    EXPECT_EQ(terminal.count, 49u);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(ScopeSheets, LoadChannelFields) {
    AnalogChannelTable analog;
    TerminalChannelTable terminal;
    ScriptedUi ui;
    ASSERT_EQ(LoadAnalogScopeSheet(kChannelsWorkbook, "analog_ok", analog, ui), 0);
    ASSERT_EQ(LoadTerminalScopeSheet(kChannelsWorkbook, "terminal_ok", terminal, ui), 0);
    ASSERT_EQ(analog.count, 2u);
    EXPECT_EQ(analog.channels[1].address, 4099u);
    // The second channel keeps its negative ratio, so signed quantities load here as they do in
    // the monitor sheet.
    EXPECT_EQ(analog.channels[1].ratio, -10);
    ASSERT_EQ(terminal.count, 2u);
    EXPECT_EQ(terminal.channels[0].bit, 0);  // 256: only the low byte counts
    EXPECT_EQ(terminal.channels[0].direction, 0u);
    EXPECT_EQ(terminal.channels[1].name, "继电器");
    EXPECT_EQ(terminal.channels[1].bit, 15);
    EXPECT_EQ(terminal.channels[1].direction, 1u);
}

TEST(ChannelSheets, MissingArgumentFailsSilently) {
    MonitorTable monitor;
    AnalogChannelTable analog;
    TerminalChannelTable terminal;
    ScriptedUi ui;
    // An empty workbook path or sheet name is refused with -1 and no message, unlike a missing
    // sheet.
    EXPECT_EQ(LoadMonitorSheet("", "monitor_ok", monitor, ui), -1);
    EXPECT_EQ(LoadAnalogScopeSheet(kChannelsWorkbook, "", analog, ui), -1);
    EXPECT_EQ(LoadTerminalScopeSheet("", "", terminal, ui), -1);
    EXPECT_TRUE(ui.Messages().empty());
}

enum class Loader { Monitor, Analog, Terminal };

struct ChannelFault {
    Loader loader;
    const char* sheet;
    std::string message;
};

// Builds the test name from the sheet. The three loaders share the sheet name missing and gtest
// needs distinct names, so that one gets its loader's prefix. kPrefixes must follow the order of
// Loader.
std::string FaultName(const testing::TestParamInfo<ChannelFault>& info) {
    static const char* const kPrefixes[] = {"monitor_", "analog_", "terminal_"};
    const std::string sheet = info.param.sheet;
    return sheet == "missing" ? kPrefixes[static_cast<int>(info.param.loader)] + sheet : sheet;
}

class ChannelSheetFault : public testing::TestWithParam<ChannelFault> {};

TEST_P(ChannelSheetFault, StopsWithItsMessage) {
    ScriptedUi ui;
    int result = 0;
    // Each loader fills its own table type, so the table is declared inside its case.
    switch (GetParam().loader) {
        case Loader::Monitor: {
            MonitorTable table;
            result = LoadMonitorSheet(kChannelsWorkbook, GetParam().sheet, table, ui);
            break;
        }
        case Loader::Analog: {
            AnalogChannelTable table;
            result = LoadAnalogScopeSheet(kChannelsWorkbook, GetParam().sheet, table, ui);
            break;
        }
        case Loader::Terminal: {
            TerminalChannelTable table;
            result = LoadTerminalScopeSheet(kChannelsWorkbook, GetParam().sheet, table, ui);
            break;
        }
    }
    EXPECT_EQ(result, -1);
    // The single message must match character for character, including its row and column numbers.
    EXPECT_EQ(ui.Messages(), (Lines{GetParam().message}));
}

// Each fault sheet holds one error, and the expected message names the row and column of the
// failing cell as the loader reports them.
INSTANTIATE_TEST_SUITE_P(
    Messages, ChannelSheetFault,
    testing::Values(
        ChannelFault{Loader::Monitor, "missing",
                     "加载监控参数文件失败,[" + kChannelsWorkbook + "]的[missing]页面不存在"},
        ChannelFault{Loader::Monitor, "monitor_ratio_65536",
                     "加载监控参数, 配置文件的第[2]行[3]列的倍率信息非法,所以失败!!"},
        ChannelFault{Loader::Monitor, "monitor_no_serial",
                     "加载监控参数, 配置文件的第[3]行列数为[4],不是[5],所以失败!!"},
        ChannelFault{Loader::Monitor, "monitor_address_0",
                     "加载监控参数, 配置文件的第[2]行[1]列的地址非法,所以失败!!"},
        ChannelFault{Loader::Monitor, "monitor_rate_8",
                     "加载监控参数, 配置文件的第[2]行[4]列的更新速度信息非法,应该在[0]与[7]之间,"
                     "所以失败!!"},
        ChannelFault{
            Loader::Analog, "missing",
            "加载模拟量示波器配置信息失败,[" + kChannelsWorkbook + "]的[missing]页面不存在"},
        ChannelFault{
            Loader::Analog, "analog_cells",
            "加载模拟量示波器参数, [analog_cells]页面的第[2]行列数为[2],不是[3],所以失败!!"},
        ChannelFault{
            Loader::Analog, "analog_address_0",
            "加载模拟量示波器参数,[analog_address_0]页面的第[2]行[0]列的地址非法,所以失败!!"},
        ChannelFault{
            Loader::Analog, "analog_ratio_0",
            "加载模拟量示波器参数,[analog_ratio_0]页面的第[2]行[2]列的倍率信息非法,所以失败!!"},
        ChannelFault{
            Loader::Terminal, "missing",
            "加载开关量示波器配置信息失败,[" + kChannelsWorkbook + "]的[missing]页面不存在"},
        ChannelFault{
            Loader::Terminal, "terminal_cells",
            "加载开关量示波器参数, [terminal_cells]页面的第[2]行列数为[3],不是[4],所以失败!!"},
        ChannelFault{
            Loader::Terminal, "terminal_address_0",
            "加载开关量示波器参数,[terminal_address_0]页面的第[2]行[0]列的地址非法,所以失败!!"},
        ChannelFault{Loader::Terminal, "terminal_bit_16",
                     "加载模拟量示波器参数,[terminal_bit_16]页面的第[3]行[3]列的位信息为[16],"
                     "超过了15,所以失败!!"},
        ChannelFault{
            Loader::Terminal, "terminal_direction_2",
            "加载模拟量示波器参数,[terminal_direction_2]页面的第[2]行[2]列的输入/输出信息为[2],"
            "应该在0与[2]之间,所以失败!!"}),
    FaultName);

}  // namespace

}  // namespace vantaro
