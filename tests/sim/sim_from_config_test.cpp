// The drives take their parameters and live registers from the workbook's tables.
#include <gtest/gtest.h>

#include "config/function_code_table.h"
#include "config/monitor_table.h"
#include "config/scope_channel_tables.h"
#include "sim/sim_from_config.h"
#include "sim/sim_registers.h"

namespace vantaro::sim {

namespace {

// Kind 0 is a fixed limit. The value is kept as the raw bits of the 32-bit integer, so -100 is
// stored as 0xFFFFFF9C and read back as minimum -100.
Bound Absolute(int32_t value) {
    return {0, static_cast<uint32_t>(value)};
}

TEST(ParametersFromTableTest, StartsAtTheDefaultsWithTheAbsoluteLimits) {
    FunctionCodeTable table;
    // The asserts below read the default back as value and stored, and the seventh argument as
    // modifyLevel (1 here, 2 for 0x0105).
    ASSERT_EQ(table.AddFunctionCode(0, 0x0000, 0, "G/P机型选择", 1, 1, 1, 0, 0), 0);
    table.SetMinBound(0, 0, Absolute(1));
    table.SetMaxBound(0, 0, Absolute(2));
    // A signed parameter: its minimum is negative and its ratio negated.
    ASSERT_EQ(table.AddFunctionCode(0, 0x0001, 1, "偏置", -50, -10, 0, 0, 1), 0);
    table.SetMinBound(0, 1, Absolute(-100));
    table.SetMaxBound(0, 1, Absolute(100));
    // The maximum is another parameter's value: the drive leaves that to the tool.
    ASSERT_EQ(table.AddFunctionCode(1, 0x0105, 5, "上限频率", 5000, 100, 2, 0, 1), 0);
    table.SetMinBound(1, 0, Absolute(0));
    table.SetMaxBound(1, 0, Bound{1, RelativeBoundValue(0, 1)});

    // Each table entry becomes one SimParameter keyed by its register, not by group and index.
    const SimParameterSet parameters = ParametersFromTable(table);
    ASSERT_EQ(parameters.size(), 3u);

    const SimParameter& first = parameters.at(0x0000);
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(first.stored, 1);
    EXPECT_FALSE(first.isSigned);
    EXPECT_EQ(first.minimum, 1);
    EXPECT_EQ(first.maximum, 2);
    EXPECT_EQ(first.modifyLevel, 1u);

    const SimParameter& signedOne = parameters.at(0x0001);
    // The default -50 is held as its 16-bit word: 0x10000 - 50 = 0xFFCE.
    EXPECT_EQ(signedOne.value, 0xFFCE);
    EXPECT_TRUE(signedOne.isSigned);
    EXPECT_EQ(signedOne.minimum, -100);
    // A written word is compared as a signed value. 0xFF9C (-100) passes and 0xFF9B (-101) is
    // refused with the illegal-value exception.
    EXPECT_EQ(CheckParameterWrite(signedOne, static_cast<uint16_t>(-100), false), 0);
    EXPECT_EQ(CheckParameterWrite(signedOne, static_cast<uint16_t>(-101), false),
              kExceptionIllegalValue);

    const SimParameter& relative = parameters.at(0x0105);
    EXPECT_EQ(relative.value, 5000);
    EXPECT_EQ(relative.minimum, 0);
    EXPECT_FALSE(relative.maximum.has_value());
    EXPECT_EQ(relative.modifyLevel, 2u);
}

TEST(LiveTablesFromConfigTest, TerminalWordsAndFixedRegistersKeepTheirMeaning) {
    MonitorTable monitor;
    monitor.SetNodeRows();
    monitor.Add({kRunStatusRegister, "运行状态", 1, 4});
    monitor.Add({0x3000, "运行频率(Hz)", 10, 5});
    monitor.Add({0x3008, "DI输入状态", 1, 4});
    AnalogChannelTable analog;
    analog.channels[0] = {0x3000, "运行频率(Hz)", 10, 0, 0};
    analog.channels[1] = {0x3002, "母线电压(V)", 10, 0, 0};
    analog.count = 2;
    TerminalChannelTable terminal;
    terminal.channels[0] = {0x3008, "DI1输入", 0, 0, 0, 0};
    terminal.channels[1] = {0x3022, "故障中", 3, 0, 1, 0};
    terminal.count = 2;

    // Quantities come from the analog channels, not the monitor rows: 0x3002 is only an analog
    // channel yet is listed, while the monitor's 0x3008 and run-status rows give none.
    const SimLiveTables live = LiveTablesFromConfig(monitor, analog, terminal);
    ASSERT_EQ(live.quantities.size(), 2u);
    EXPECT_EQ(live.quantities[0].address, 0x3000);
    EXPECT_EQ(live.quantities[0].quantity, LiveQuantity::OutputFrequency);
    EXPECT_EQ(live.quantities[0].ratio, 10);
    EXPECT_EQ(live.quantities[1].address, 0x3002);
    EXPECT_EQ(live.quantities[1].quantity, LiveQuantity::BusVoltage);
    ASSERT_EQ(live.terminalBits.size(), 2u);
    EXPECT_EQ(live.terminalBits[0].address, 0x3008);
    // Bit 3 comes from the terminal channel's third field, and the Fault signal comes from its
    // name.
    EXPECT_EQ(live.terminalBits[1].bit, 3);
    EXPECT_EQ(live.terminalBits[1].signal, TerminalSignal::Fault);
}

}  // namespace

}  // namespace vantaro::sim
