// Live quantities follow the drive's state as the model clock moves.
#include <set>
#include <string>

#include "comm/result_codes.h"
#include "sim/sim_registers.h"
#include "sim_line_fixture.h"

namespace vantaro::sim {

namespace {

constexpr uint16_t kFrequency = 0x3000;  // ratio 100: 0.01 Hz
constexpr uint16_t kSetFrequency = 0x3001;
constexpr uint16_t kCurrent = 0x3002;        // ratio 10: 0.1 A
constexpr uint16_t kSpeed = 0x3003;          // ratio 1: rpm
constexpr uint16_t kSetpointShown = 0x3004;  // ratio -100: signed 0.01 %
constexpr uint16_t kStatusWord = 0x3010;
constexpr uint16_t kInputs = 0x3011;

// Quantity kinds and terminal signals are looked up by name, as the workbook's tables would give
// them. Each quantity's ratio sets its register's scale.
SimLiveTables Live() {
    SimLiveTables live;
    live.quantities = {{kFrequency, QuantityFromName("运行频率(Hz)"), 100},
                       {kSetFrequency, QuantityFromName("设定频率(Hz)"), 100},
                       {kCurrent, QuantityFromName("输出电流(A)"), 10},
                       {kSpeed, QuantityFromName("运行转速(rpm)"), 1},
                       {kSetpointShown, QuantityFromName("通讯设定值(%)"), -100}};
    live.terminalBits = {{kStatusWord, 0, SignalFromName("运行中")},
                         {kStatusWord, 1, SignalFromName("反转运行中")},
                         {kStatusWord, 2, SignalFromName("频率到达")},
                         {kStatusWord, 3, SignalFromName("故障中")},
                         {kStatusWord, 4, SignalFromName("点动运行中")},
                         {kInputs, 0, SignalFromName("DI1输入")},
                         {kInputs, 1, SignalFromName("DI2输入")}};
    return live;
}

class SimLiveTest : public SimLineTest {
  protected:
    // The order the fixture needs: the bus, then drive 1, then the link.
    void SetUp() override {
        StartBus({}, Live());
        AddDrive(1, 0);
        Connect();
    }
    // Commands go to the run command register as a single-register write; a refused write ends the
    // test.
    void Run(uint16_t command) { ASSERT_EQ(Write(1, kRunCommandRegister, command), result::kOk); }
};

TEST_F(SimLiveTest, StandingDriveShowsNothingMoving) {
    ASSERT_EQ(Read(1, kFrequency, 4), result::kOk);
    // Reply(1), the set frequency, is not checked here.
    EXPECT_EQ(Reply(0), 0);
    EXPECT_EQ(Reply(2), 0);
    EXPECT_EQ(Reply(3), 0);
    EXPECT_EQ(ReadValue(1, kStatusWord), 0);
}

TEST_F(SimLiveTest, FrequencyRampsToTheSetpointAndTheRestFollows) {
    // 8000 is 80.00 %, and 80 % of 50 Hz is 40 Hz, shown as 4000 at ratio 100.
    ASSERT_EQ(Write(1, kSetpointRegister, 8000), result::kOk);  // 80 % of 50 Hz
    EXPECT_EQ(ReadValue(1, kSetFrequency), 4000);
    // At ratio -100 the register holds a signed word, so it is cast back to int16.
    EXPECT_EQ(static_cast<int16_t>(ReadValue(1, kSetpointShown)), 8000);
    Run(kForwardRun);
    modelClock.Advance(1000);
    // After 1 s the output is 10 Hz (1000), so the ramp climbs 10 Hz per second and reaches 40 Hz
    // after 4 s.
    EXPECT_EQ(ReadValue(1, kFrequency), 1000);
    // Only bit 0 is set: running, not yet at the set frequency.
    EXPECT_EQ(ReadValue(1, kStatusWord), 0b00001);

    modelClock.Advance(10000);
    EXPECT_EQ(ReadValue(1, kFrequency), 4000);
    // Bits 0 and 2 are set: running and at frequency.
    EXPECT_EQ(ReadValue(1, kStatusWord), 0b00101);
    // 40 Hz: 3 A + 5 A * 0.8 = 7 A, 40 * 30 * 0.98 = 1176 rpm, each within 1 %.
    EXPECT_NEAR(ReadValue(1, kCurrent), 70, 1);
    // 1 % of 1176 rounds to 12.
    EXPECT_NEAR(ReadValue(1, kSpeed), 1176, 12);

    Run(kRampStop);
    modelClock.Advance(1500);
    // The ramp stop falls at the same 10 Hz per second: 40 - 15 = 25 Hz, read as 2500.
    EXPECT_EQ(ReadValue(1, kFrequency), 2500);
    modelClock.Advance(10000);
    EXPECT_EQ(ReadValue(1, kFrequency), 0);
    EXPECT_EQ(ReadValue(1, kCurrent), 0);
}

TEST_F(SimLiveTest, CoastStopDropsTheFrequencyAtOnce) {
    // -10000 is -100 %, that is, 50 Hz in reverse; the frequency register still reads a positive
    // magnitude.
    ASSERT_EQ(Write(1, kSetpointRegister, static_cast<uint16_t>(-10000)), result::kOk);
    Run(kReverseRun);
    modelClock.Advance(2000);
    // After 2 s at 10 Hz per second the output is 20 Hz. The status shows bits 0 and 1: running
    // and reverse.
    EXPECT_EQ(ReadValue(1, kFrequency), 2000);
    EXPECT_EQ(ReadValue(1, kStatusWord), 0b00011);
    Run(kCoastStop);
    // No model time has passed, yet the output already reads zero.
    EXPECT_EQ(ReadValue(1, kFrequency), 0);
}

TEST_F(SimLiveTest, JogRunsAtTheJogFrequency) {
    Run(kForwardJog);
    modelClock.Advance(5000);
    // Jog reaches 5 Hz (500) and holds there. The status shows running, at frequency and jogging.
    EXPECT_EQ(ReadValue(1, kFrequency), 500);
    EXPECT_EQ(ReadValue(1, kStatusWord), 0b10101);
    Run(kJogStop);
    modelClock.Advance(1000);
    EXPECT_EQ(ReadValue(1, kFrequency), 0);
}

TEST_F(SimLiveTest, FaultShowsInTheStatusWord) {
    // The run status register is set directly on the bus, not through the link.
    ASSERT_EQ(bus->SetRegister(1, kRunStatusRegister, kStatusFault), 0);
    EXPECT_EQ(ReadValue(1, kStatusWord), 0b01000);
}

TEST_F(SimLiveTest, InputTerminalsChangeOverTime) {
    std::set<uint16_t> seen;
    // Eight samples 250 ms apart span 2 s of model time, and over them the two input bits must
    // take all four combinations.
    for (int step = 0; step < 8; ++step) {
        seen.insert(ReadValue(1, kInputs));
        modelClock.Advance(250);
    }
    EXPECT_EQ(seen, (std::set<uint16_t>{0, 1, 2, 3}));
}

TEST(QuantityFromNameTest, NamesOfTheWorkbookMapToTheirQuantities) {
    EXPECT_EQ(QuantityFromName("运行频率(Hz)"), LiveQuantity::OutputFrequency);
    EXPECT_EQ(QuantityFromName("设定频率(Hz)"), LiveQuantity::SetFrequency);
    EXPECT_EQ(QuantityFromName("母线电压(V)"), LiveQuantity::BusVoltage);
    EXPECT_EQ(QuantityFromName("输出电压(V)"), LiveQuantity::OutputVoltage);
    EXPECT_EQ(QuantityFromName("AI1电压(V)"), LiveQuantity::AnalogInput);
    EXPECT_EQ(QuantityFromName("输出功率(kW)"), LiveQuantity::OutputPower);
    EXPECT_EQ(QuantityFromName("输出转矩(%)"), LiveQuantity::OutputTorque);
    EXPECT_EQ(QuantityFromName("散热器温度(℃)"), LiveQuantity::Temperature);
    // A name with no known quantity falls back to Other, and a relay output name maps to Toggling.
    EXPECT_EQ(QuantityFromName("当前故障代码"), LiveQuantity::Other);
    EXPECT_EQ(SignalFromName("反转运行中"), TerminalSignal::Reverse);
    EXPECT_EQ(SignalFromName("点动运行中"), TerminalSignal::Jogging);
    EXPECT_EQ(SignalFromName("继电器1输出"), TerminalSignal::Toggling);
}

}  // namespace

}  // namespace vantaro::sim
