// The simulated line of --simulate, built from the shipped workbook.
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "comm/result_codes.h"
#include "config/config_workbook.h"
#include "scripted_ui.h"
#include "sim/sim_registers.h"
#include "sim/simulated_line.h"
#include "sim_line_fixture.h"

namespace vantaro::sim {

namespace {

class SimulatedLineTest : public SimLineTest {
  protected:
    void SetUp() override {
        tables = std::make_unique<ConfigTables>();
        ASSERT_EQ(LoadConfigWorkbook(VANTARO_TEST_WORKBOOK, *tables, ui), 0);
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        bus = StartSimulatedLine(VANTARO_TEST_WORKBOOK, ui, out);
        std::fclose(out);
        printed = text;
        std::free(text);
        ASSERT_NE(bus, nullptr);
        Connect();
    }

    ScriptedUi ui;
    std::unique_ptr<ConfigTables> tables;
    std::string printed;
};

TEST_F(SimulatedLineTest, PrintsThePathAndTheDrives) {
    EXPECT_NE(printed.find("simulated drive bus on " + bus->DevicePath() + " "), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("  drive 1: KRX\n"), std::string::npos) << printed;
}

TEST_F(SimulatedLineTest, ServesFourTypesWithTheirWorkbookDefaults) {
    std::set<uint16_t> types;
    for (const DriveOption& drive : DefaultSimulatedDrives(0)) {
        types.insert(ReadValue(drive.address, kTypeCodeRegister));
        if (drive.password) continue;
        const FunctionCodeDef* first = tables->functionCodes[drive.driveType].Find(0, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ReadValue(drive.address, static_cast<uint16_t>(first->address)),
                  static_cast<uint16_t>(first->defaultValue));
    }
    EXPECT_GE(types.size(), 4u);
}

TEST_F(SimulatedLineTest, LockedDriveOpensWithThePrintedPassword) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(printed, match,
                                  std::regex("drive (\\d+): .*, locked with password (\\d+)")))
        << printed;
    const auto node = static_cast<uint8_t>(std::stoi(match[1]));
    const auto password = static_cast<uint16_t>(std::stoi(match[2]));
    const uint16_t firstParameter = 0;
    EXPECT_EQ(Read(node, firstParameter), result::kLocked);
    EXPECT_EQ(Write(node, kPasswordRegister, password), result::kOk);
    EXPECT_EQ(Read(node, firstParameter), result::kOk);
}

}  // namespace

}  // namespace vantaro::sim
