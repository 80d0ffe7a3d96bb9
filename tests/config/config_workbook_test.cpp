/*
 * Tests the whole-workbook loader, its drive-type mapping and the check-workbook command line
 * tool. LoadConfigWorkbook fills a ConfigTables with each drive type's function-code sheet, the
 * monitor sheet and both scope sheets. It stops at the first sheet that fails, with that sheet's
 * message, and files the reader cannot take must also end in one message. The shipped workbook is
 * loaded once for a suite that checks its content. The tool is run as a child process so its
 * output and exit status can be checked.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/config_workbook.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

using Lines = std::vector<std::string>;

TEST(DriveTypes, TypeCodesMapToIndexesAndBack) {
    // The index of each code in this array is its drive type, so the codes are in type order
    // rather than numeric order: 0x0005 is type 2.
    const std::array<uint16_t, kDriveTypeCount> codes = {0x0001, 0x0002, 0x0005, 0x0003,
                                                         0x0004, 0x0101, 0x0102, 0x0201};
    for (uint32_t type = 0; type < kDriveTypeCount; ++type) {
        EXPECT_EQ(DriveTypeFromCode(codes[type]), type);
        EXPECT_EQ(TypeCodeOfDriveType(type), codes[type]);
    }
    // Codes next to valid ones, as well as zero and 0xFFFF, must all map to kNoDriveType.
    for (uint16_t unknown : {0x0000, 0x0006, 0x0103, 0x0202, 0xFFFF}) {
        EXPECT_EQ(DriveTypeFromCode(unknown), kNoDriveType) << unknown;
    }
    EXPECT_STREQ(DriveTypeText(2), "KRX-张力卡");
    // Type 8 is one past the last type. It gets a fallback text, while the sheet name lookup
    // answers null.
    EXPECT_STREQ(DriveTypeText(8), "无效");
    EXPECT_STREQ(FunctionCodeSheetName(3), "KRX功能码-中频150");
    EXPECT_EQ(FunctionCodeSheetName(8), nullptr);
}

TEST(ConfigWorkbook, StopsAtTheFirstMissingSheetInStartUpOrder) {
    const std::string path = std::string(CONFIG_FIXTURE_DIR) + "/partial.xls";
    auto tables = std::make_unique<ConfigTables>();
    ScriptedUi ui;
    // Loading stops at the first missing sheet with -1. The sheet read before it stays loaded, as
    // the count of 1 in table 0 shows.
    EXPECT_EQ(LoadConfigWorkbook(path, *tables, ui), -1);
    // The second sheet read is the tension card's, not the water-supply card's.
    EXPECT_EQ(ui.Messages(),
              (Lines{"加载功能码参数文件失败,[" + path + "]的[KRX功能码-张力卡]页面不存在"}));
    EXPECT_EQ(tables->functionCodes[0].GetCount(0), 1);
}

// A file that is not a workbook at all, one that freexl cannot survive (found by fuzzing the
// reader: it takes a process that reads it in place down with SIGSEGV), or one with a huge cell.
TEST(ConfigWorkbook, AFileTheReaderCannotTakeEndsInAMessage) {
    // The folder name carries the process id so that concurrent runs do not share it.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vantaro-workbooks-" + std::to_string(::getpid()));
    // A directory and a FIFO carrying the workbook suffix must both be refused as not regular
    // files. Opening the FIFO for reading would block the test, since no writer ever comes.
    std::filesystem::create_directories(folder / "folder.xls");
    const std::string fifo = (folder / "fifo.xls").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = (folder / "missing.xls").string();
    const std::string directory = (folder / "folder.xls").string();
    const std::string huge = std::string(CONFIG_FIXTURE_DIR) + "/huge_cell.xls";
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {missing, "配置文件[" + missing + "]不存在"},
        {fifo, "配置文件[" + fifo + "]不是普通文件,不能读取"},
        {directory, "配置文件[" + directory + "]不是普通文件,不能读取"},
        {CORRUPT_WORKBOOK, "加载功能码参数文件失败,[" CORRUPT_WORKBOOK "]的[KRX功能码]页面不存在"},
        // freexl refuses it.
        {huge, "加载功能码参数文件失败,[" + huge + "]的[KRX功能码]页面不存在"},
    };
    for (const Case& c : cases) {
        auto tables = std::make_unique<ConfigTables>();
        ScriptedUi ui;
        EXPECT_EQ(LoadConfigWorkbook(c.path, *tables, ui), -1) << c.path;
        EXPECT_EQ(ui.Messages(), Lines{c.message});
    }
    std::filesystem::remove_all(folder);
}

class ShippedWorkbook : public testing::Test {
  protected:
    // Loads the shipped workbook once for the whole suite. Every test only reads tables_, ui_ and
    // result_, and each test checks result_ before relying on the tables.
    static void SetUpTestSuite() {
        tables_ = new ConfigTables;
        result_ = LoadConfigWorkbook(SHIPPED_WORKBOOK, *tables_, ui_);
    }
    static void TearDownTestSuite() { delete tables_; }

    static inline ConfigTables* tables_ = nullptr;
    static inline ScriptedUi ui_;
    static inline int result_ = -1;
};

TEST_F(ShippedWorkbook, LoadsWithoutAMessage) {
    EXPECT_EQ(result_, 0);
    // front is evaluated only when the expectation fails, which is when a message exists.
    EXPECT_TRUE(ui_.Messages().empty()) << ui_.Messages().front();
    for (uint32_t type = 0; type < kDriveTypeCount; ++type) {
        EXPECT_GT(tables_->functionCodes[type].ParameterCount(), 0) << DriveTypeText(type);
    }
    EXPECT_GT(tables_->monitor.GetCount(), static_cast<uint32_t>(kMonitorNodeRows));
    EXPECT_GT(tables_->analog.count, 0u);
    EXPECT_GT(tables_->terminal.count, 0u);
}

TEST_F(ShippedWorkbook, EveryRelativeBoundPointsAtAnExistingParameter) {
    ASSERT_EQ(result_, 0);
    for (uint32_t type = 0; type < kDriveTypeCount; ++type) {
        const FunctionCodeTable& table = tables_->functionCodes[type];
        for (int group = 0; group < kGroupCount; ++group) {
            for (int position = 0; position < table.GetCount(group); ++position) {
                const FunctionCodeDef& def = *table.Find(group, position);
                for (const Bound* bound : {&def.minBound, &def.maxBound}) {
                    if (bound->relative == 0) continue;
                    // A relative bound packs the referenced group in the high 16 bits and the
                    // position in the low 16, so (1 << 16) + 2 names group 1, position 2.
                    const int refGroup = static_cast<int>(bound->value >> 16);
                    const int refPosition = static_cast<int>(bound->value & 0xFFFF);
                    // The low half serves as a position: it must also be the sub-code there.
                    const FunctionCodeDef* target = table.Find(refGroup, refPosition);
                    EXPECT_TRUE(target != nullptr &&
                                target->subCode == static_cast<uint32_t>(refPosition))
                        << DriveTypeText(type) << " P" << std::hex << group << std::dec << "."
                        << position << " refers to P" << std::hex << refGroup << std::dec << "."
                        << refPosition;
                }
            }
        }
    }
}

TEST_F(ShippedWorkbook, DescriptionLinesComeFromMultiLineCellsAndContinuationLines) {
    ASSERT_EQ(result_, 0);
    const FunctionCodeTable& krx = tables_->functionCodes[0];
    // P0.01 keeps its three lines in one cell.
    const auto* control = krx.GetDescLines(0, 1);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(*control, (std::vector<std::string>{"0:无速度传感器矢量控制(SVC)",
                                                  "1:有速度传感器矢量控制(FVC)", "2:V/F控制"}));
    int continued = 0;
    for (int group = 0; group < kGroupCount; ++group) {
        for (int position = 0; position < krx.GetCount(group); ++position) {
            if (krx.GetDescLines(group, position)->size() > 3) ++continued;
        }
    }
    EXPECT_GT(continued, 0);  // longer enumerations use "/" lines
}

std::string RunCli(const std::string& arguments, int& status) {
    // Stderr is merged into the pipe, so messages the tool prints to either stream are captured.
    const std::string command = std::string(VANTARO_CLI_PATH) + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int raw = pipe != nullptr ? pclose(pipe) : -1;
    // A missing pipe or an exit by signal gives status -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

TEST(CheckWorkbookCommand, PrintsTheCountsOfEverySheet) {
    int status = -1;
    // The path is single-quoted for the shell that popen starts.
    const std::string output = RunCli("check-workbook '" SHIPPED_WORKBOOK "'", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("KRX功能码: 16 groups, "), std::string::npos) << output;
    EXPECT_NE(output.find("KRS功能码: "), std::string::npos) << output;
    EXPECT_NE(output.find("状态参数: "), std::string::npos) << output;
    EXPECT_NE(output.find("端子示波: "), std::string::npos) << output;
}

TEST(CheckWorkbookCommand, PrintsTheFirstLoaderMessageAndFails) {
    const std::string path = std::string(CONFIG_FIXTURE_DIR) + "/partial.xls";
    int status = -1;
    EXPECT_EQ(RunCli("check-workbook '" + path + "'", status),
              "加载功能码参数文件失败,[" + path + "]的[KRX功能码-张力卡]页面不存在\n");
    // A loader failure exits with 1 and prints only the first message; running with no argument at
    // all exits with 2.
    EXPECT_EQ(status, 1);
    RunCli("check-workbook", status);
    EXPECT_EQ(status, 2);
}

}  // namespace

}  // namespace vantaro
