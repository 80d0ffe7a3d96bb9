// The simulated line of --simulate, built from the shipped workbook.
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "comm/comm_settings.h"
#include "comm/posix_serial_port.h"
#include "comm/result_codes.h"
#include "config/config_workbook.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"
#include "scripted_ui.h"
#include "shell/app_context.h"
#include "sim/sim_registers.h"
#include "sim/simulated_line.h"
#include "sim_line_fixture.h"

namespace vantaro::sim {

namespace {

// Each test starts from the shipped workbook's tables, a simulated bus and the text
// StartSimulatedLine printed while starting it; bus and Connect come from SimLineTest.
class SimulatedLineTest : public SimLineTest {
  protected:
    void SetUp() override {
        tables = std::make_unique<ConfigTables>();
        // The tables are loaded separately so a test can compare what the simulated drives serve
        // with the workbook's own defaults.
        ASSERT_EQ(LoadConfigWorkbook(VANTARO_TEST_WORKBOOK, *tables, ui), 0);
        char* text = nullptr;
        size_t size = 0;
        // The memory stream's text and size are only final after fclose, so printed is copied
        // after the stream is closed, and text is then freed.
        std::FILE* out = open_memstream(&text, &size);
        bus = StartSimulatedLine(VANTARO_TEST_WORKBOOK, ui, out);
        std::fclose(out);
        printed = text;
        std::free(text);
        // Checked after the capture, so the buffer is freed even when starting failed.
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
    // Every default drive must answer its type register; locked drives are skipped for the
    // parameter read, since a locked drive answers kLocked until its password is written.
    for (const DriveOption& drive : DefaultSimulatedDrives(0)) {
        types.insert(ReadValue(drive.address, kTypeCodeRegister));
        if (drive.password) continue;
        // Find(0, 0) gives the drive type's first function code; its register must hold the
        // workbook default.
        const FunctionCodeDef* first = tables->functionCodes[drive.driveType].Find(0, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ReadValue(drive.address, static_cast<uint16_t>(first->address)),
                  static_cast<uint16_t>(first->defaultValue));
    }
    // The set keeps distinct type codes only, so drives sharing a type count once.
    EXPECT_GE(types.size(), 4u);
}

TEST_F(SimulatedLineTest, LockedDriveOpensWithThePrintedPassword) {
    std::smatch match;
    // Node and password come from the startup text: "drive 3: ..., locked with password 1234"
    // yields node 3 and password 1234.
    ASSERT_TRUE(std::regex_search(printed, match,
                                  std::regex("drive (\\d+): .*, locked with password (\\d+)")))
        << printed;
    const auto node = static_cast<uint8_t>(std::stoi(match[1]));
    const auto password = static_cast<uint16_t>(std::stoi(match[2]));
    const uint16_t firstParameter = 0;
    // The same read is refused before and accepted after the password is written to
    // kPasswordRegister.
    EXPECT_EQ(Read(node, firstParameter), result::kLocked);
    EXPECT_EQ(Write(node, kPasswordRegister, password), result::kOk);
    EXPECT_EQ(Read(node, firstParameter), result::kOk);
}

// What "通讯设置" was left at: the simulated drives serve that, and the tool's own discovery in
// those settings finds them.
TEST(SimulatedLineForTheTool, ServesTheToolsRememberedSettings) {
    // Each remembered setting is turned into simulator line options through LineLikeTool, so the
    // drives listen in the same framing, speed, parity and echo the tool will use.
    const CommSettings ascii7At9600{.BaudIndex = 2, .ParityIndex = 0, .ByteMode = 1};
    const CommSettings rtuBehindAnEchoingAdapter{.EchoMode = kEchoRemoved};
    for (const CommSettings& remembered : {ascii7At9600, rtuBehindAnEchoingAdapter}) {
        const SimLineOptions line =
            LineLikeTool(remembered.ByteMode, BaudRate(remembered.BaudIndex),
                         ParityLetter(remembered.ParityIndex), remembered.EchoMode == kEchoRemoved);
        // Labels each failure with the line's description, telling the two loop cases apart.
        SCOPED_TRACE(DescribeLine(line));
        ScriptedUi ui;
        // Only the bus matters here, so the startup text goes to a temporary file.
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        const std::unique_ptr<SimBus> bus =
            StartSimulatedLine(VANTARO_TEST_WORKBOOK, ui, out, line);
        std::fclose(out);
        ASSERT_NE(bus, nullptr);

        PortMap ports;
        // The simulated device path is entered at slot 0 of the port map the application opens
        // through.
        ports.Set(0, bus->DevicePath());
        SystemClock clock;
        AppContext app(AppContext::LoadWorkbook(VANTARO_TEST_WORKBOOK, ui), ports, ui,
                       std::make_unique<PosixSerialPort>(), clock);
        // Stored before Connect so the connection is made in the remembered settings.
        app.Settings().Store(remembered);
        ASSERT_EQ(app.Engine().Connect(1), 0);
        ui.AnswerNodeRange(1, 4);
        // OnAddNode takes the scripted range 1 to 4; the loop alternates posted UI work with
        // engine passes until RunOnePass returns false, then drains what the last pass posted.
        app.Commands().OnAddNode();
        do {
            ui.RunPosted();
        } while (app.Engine().RunOnePass());
        ui.RunPosted();
        for (int node = 1; node <= 4; ++node)
            EXPECT_TRUE(app.Nodes().IsPresent(node)) << node;
        // Discovery must finish without raising any message.
        EXPECT_EQ(ui.Messages(), std::vector<std::string>{});
    }
}

}  // namespace

}  // namespace vantaro::sim
