/*
 * Tests the parameter file: a 100-byte header then one 8-byte record per parameter that is not
 * hidden, written from a table bound to drive type 0 and read back into another. ParamFileTest
 * fills the written table in SetUp; each case writes a valid file, changes its bytes and reads it,
 * expecting either every value back or refusal with exactly one message and no group loaded.
 * Further tests cover a write cut short, the mapping from extension to type and the parameter
 * listing.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "config/function_code_table.h"
#include "config/isolated_run.h"
#include "files/param_file.h"
#include "files/param_file_types.h"
#include "files/param_listing.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

using Bytes = std::string;

// Drive type 0 shaped for files: P0 a plain, a signed, a hidden and a fraction parameter; P1
// two parameters, the second bounded by the first; P2 a parameter only shown.
std::array<FunctionCodeTable, kDriveTypeCount> FileTables() {
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    FunctionCodeTable& t = tables[0];
    // Each parameter's address is group * 0x100 + position, and its bounds are plain numbers, a
    // negative minimum stored as its uint32.
    auto add = [&t](int group, int16_t ratio, uint32_t read, int32_t min, int32_t max) {
        const int position = t.GetCount(group);
        t.AddFunctionCode(group, static_cast<uint32_t>(group * 0x100 + position),
                          static_cast<uint32_t>(position), "参数", 0, ratio, 0, read, 1);
        t.SetMinBound(group, position, {0, static_cast<uint32_t>(min)});
        t.SetMaxBound(group, position, {0, static_cast<uint32_t>(max)});
    };
    add(0, 1, 0, 0, 100);
    add(0, -1, 0, -100, 100);
    add(0, 1, kHiddenReadLevel, 0, 100);
    add(0, 10, 0, 0, 1000);
    add(1, 1, 0, 0, 50);
    add(1, 1, 0, 0, 0);
    // Bound kind 1 makes P1.01's maximum the value of P1.00, 40 in the written file, so 41 is
    // refused below.
    t.SetMaxBound(1, 1, {1, RelativeBoundValue(1, 0)});
    add(2, 1, 1, 0, 5);
    return tables;
}

class ParamFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        written.BindType(&tables[0]);
        read.BindType(&tables[0]);
        // By group, then position: P0 gets 7, -20, 33 for the hidden one and 250, which ratio 10
        // shows as 25; P1 gets 40 and 30, P2 gets 9.
        const int32_t values[3][4] = {{7, -20, 33, 250}, {40, 30}, {9}};
        for (int g = 0; g < 3; ++g) {
            for (int i = 0; i < tables[0].GetCount(g); ++i)
                written.SetValue(g, i, values[g][i], 0);
            written.SetGroupState(g, GroupState::Loaded);
        }
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    static Bytes Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    static void Store(const std::string& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantaro-files-" + std::to_string(::getpid()));
    std::array<FunctionCodeTable, kDriveTypeCount> tables = FileTables();
    NodeTable nodes;
    // Both tables use the same definitions: written is filled in SetUp and saved, read receives
    // what a file holds.
    ParamValueTable written{nodes, tables};
    ParamValueTable read{nodes, tables};
    ScriptedUi ui;
};

// Two 32-bit little-endian words, the position then the value; the position holds the group in its
// high 16 bits, so Record(0x20000, 9) is P2.00 set to 9.
std::string Record(uint32_t position, int32_t value) {
    std::string bytes;
    for (uint32_t word : {position, static_cast<uint32_t>(value)}) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
    }
    return bytes;
}

TEST_F(ParamFileTest, WritesTheLayoutAndReadsItBack) {
    const std::string path = Path("drive.krxg");
    ASSERT_EQ(WriteParamFile(path, 0, written, ui), 0);
    const Bytes bytes = Contents(path);
    // Header, then one record per parameter that is not hidden, in group and position order.
    ASSERT_EQ(bytes.size(), 100u + 8u * 6u);
    EXPECT_EQ(bytes[0], 0);
    // "KRX类型通用" in GBK.
    EXPECT_EQ(bytes.substr(1, 11), std::string("KRX\xC0\xE0\xD0\xCD\xCD\xA8\xD3\xC3"));
    EXPECT_EQ(bytes[99], '\0');
    EXPECT_EQ(bytes.substr(100, 8), Record(0x00000, 7));
    EXPECT_EQ(bytes.substr(108, 8), Record(0x00001, -20));  // two's complement, little-endian
    EXPECT_EQ(bytes.substr(116, 8), Record(0x00003, 250));  // the hidden P0.02 is left out
    // Offset 140 is the sixth and last record, P2.00.
    EXPECT_EQ(bytes.substr(140, 8), Record(0x20000, 9));

    // Any record order reads the same.
    Bytes shuffled = bytes.substr(0, 100);
    // The records go in from last to first.
    for (int r = 5; r >= 0; --r)
        shuffled += bytes.substr(100 + 8 * r, 8);
    Store(path, shuffled);
    ASSERT_EQ(ReadParamFile(path, 0, read, ui), 0) << ui.Messages().back();
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(read.GetGroupState(g), GroupState::Loaded);
        for (int i = 0; i < tables[0].GetCount(g); ++i) {
            // The hidden P0.02 has no record, so it is not compared.
            if (i == 2 && g == 0) continue;
            EXPECT_EQ(read.GetValue(g, i).value, written.GetValue(g, i).value) << g << "." << i;
        }
    }
    EXPECT_TRUE(ui.Messages().empty());
}

// One corruption: the case's name, the change made to a valid file's bytes, the drive type the
// file is read as, and the one message expected.
struct CorruptFile {
    const char* name;
    std::function<Bytes(Bytes)> change;
    uint32_t expectedType;
    std::string message;
    // Lets gtest name each case in its output.
    friend void PrintTo(const CorruptFile& c, std::ostream* os) { *os << c.name; }
};

// The parameter interface first, for the sanitizer's type check of the test class.
class CorruptParamFile : public ::testing::WithParamInterface<CorruptFile>, public ParamFileTest {};

TEST_P(CorruptParamFile, IsRefusedWithItsMessageAndTheTableEmpty) {
    const std::string path = Path("drive.krxg");
    ASSERT_EQ(WriteParamFile(path, 0, written, ui), 0);
    Store(path, GetParam().change(Contents(path)));
    if (GetParam().expectedType != 0) read.BindType(&tables[0]);
    EXPECT_EQ(ReadParamFile(path, GetParam().expectedType, read, ui), -1);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{GetParam().message});
    // A refused file leaves every group not loaded, even groups whose records came before the
    // fault.
    for (int g = 0; g < kGroupCount; ++g)
        EXPECT_EQ(read.GetGroupState(g), GroupState::NotLoaded);
}

Bytes WithRecord(Bytes bytes, uint32_t position, int32_t value) {
    return bytes + Record(position, value);
}

// The written file with its nth record replaced.
Bytes WithRecordAt(Bytes bytes, size_t n, uint32_t position, int32_t value) {
    return bytes.replace(100 + 8 * n, 8, Record(position, value));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptParamFile,
    ::testing::Values(
        CorruptFile{"AnotherDriveType", [](Bytes b) { return b; }, 5,
                    "文件头校验失败, 请确认该文件是[KRM]的参数文件"},
        CorruptFile{"ChangedDescription",
                    [](Bytes b) {
                        // Flipping one bit of the description in the header fails the second
                        // header check.
                        b[5] ^= 1;
                        return b;
                    },
                    0, "文件头校验2失败, 请确认该文件是[KRX]的参数文件"},
        CorruptFile{"ShortHeader", [](Bytes b) { return b.substr(0, 60); }, 0,
                    "读文件头失败, 错误原因码为[0X0], 读的字节数[60]"},
        CorruptFile{"TrailingPartialRecord", [](Bytes b) { return b + "abc"; }, 0,
                    "读文件失败, 错误原因码为[0X0], 读取的文件个数为[3]"},
        CorruptFile{"GroupSixteen", [](Bytes b) { return WithRecord(b, 0x100000, 1); }, 0,
                    "读取的功能码错误,功能码为[0X10],超过了上限[0XF]"},
        CorruptFile{"PositionBeyondTheGroup", [](Bytes b) { return WithRecord(b, 0x10002, 1); }, 0,
                    "读取的功能码错误,P1族, 子功能码为[2], 超过了该功能码的子功能码个数[2]"},
        CorruptFile{"MissingGroup",
                    [](Bytes b) { return b.substr(0, 100 + 8 * 3) + b.substr(140); }, 0,
                    "功能码[P1.00]需要读入, 但是文件中没有"},
        // The group is there, one of its parameters is not.
        CorruptFile{"RecordMissingInAGroup",
                    [](Bytes b) { return b.substr(0, 100 + 8 * 4) + b.substr(100 + 8 * 5); }, 0,
                    "功能码[P1.01]需要读入, 但是文件中没有"},
        CorruptFile{"ValueAboveItsMaximum",
                    [](Bytes b) { return WithRecordAt(b, 0, 0x00000, 101); }, 0,
                    "功能码[P0.00]的值为[101], 超出了最大值[100]与最小值[0]的范围, 读文件失败"},
        CorruptFile{"FractionAboveItsMaximum",
                    [](Bytes b) { return WithRecordAt(b, 2, 0x00003, 1001); }, 0,
                    "功能码[P0.03]的值为[100.100000], 超出了最大值[100.000000]与最小值[0.000000]"
                    "的范围, 读文件失败"},
        CorruptFile{"AboveTheParameterItRefersTo",
                    [](Bytes b) { return WithRecordAt(b, 4, 0x10001, 41); }, 0,
                    "功能码[P1.01]的值为[41], 超出了最大值[40]与最小值[0]的范围, 读文件失败"},
        // The largest drive type has 7 parameters: 100 + 8 * 7 bytes at most.
        CorruptFile{"LongerThanAnyDriveTypesFile",
                    [](Bytes b) { return WithRecord(WithRecord(b, 0x00002, 0), 0x00002, 0); }, 0,
                    "文件长度[164]超过了参数文件的上限[156], 读文件失败"},
        CorruptFile{"ConflictingDuplicate", [](Bytes b) { return WithRecord(b, 0x00000, 8); }, 0,
                    "功能码[P0.00]在文件中出现了两次"},
        CorruptFile{"EqualDuplicate", [](Bytes b) { return WithRecord(b, 0x10000, 40); }, 0,
                    "功能码[P1.00]在文件中出现了两次"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file as long as the largest drive type's is read; a sparse gigabyte behind a valid header
// is refused from its length, before a record is read.
TEST_F(ParamFileTest, TheLengthIsBoundedBeforeAnyRecordIsRead) {
    const std::string path = Path("drive.krxg");
    ASSERT_EQ(WriteParamFile(path, 0, written, ui), 0);
    // The extra record for the hidden P0.02 makes 148 + 8 = 156 bytes, exactly the limit, and it
    // is read.
    Store(path, WithRecord(Contents(path), 0x00002, 0));
    EXPECT_EQ(ReadParamFile(path, 0, read, ui), 0) << ui.Messages().back();

    // resize_file pads the file with zero bytes to 1 GiB, 1073741824 bytes.
    std::filesystem::resize_file(path, 1ull << 30);
    EXPECT_EQ(ReadParamFile(path, 0, read, ui), -1);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{
                                 "文件长度[1073741824]超过了参数文件的上限[156], 读文件失败"});
    EXPECT_EQ(read.GetGroupState(0), GroupState::NotLoaded);
}

TEST_F(ParamFileTest, AMissingFileOrAFolderIsNotOpened) {
    EXPECT_EQ(ReadParamFile(Path("missing.krxg"), 0, read, ui), -1);
    EXPECT_EQ(ReadParamFile(folder.string(), 0, read, ui), -1);
    // Neither path is read, and each gives one message with its own error code.
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"文件打开操作失败, 错误原因码为[0X2]",
                                                       "文件打开操作失败, 错误原因码为[0X16]"}));
}

// A file that cannot be written whole (here the process may not write more than 120 bytes,
// as on a full disk) leaves the previous file as it was, and no temporary file beside it.
TEST_F(ParamFileTest, AWriteThatFailsPartWayLeavesThePreviousFile) {
    const std::string path = Path("drive.krxg");
    ASSERT_EQ(WriteParamFile(path, 0, written, ui), 0);
    const Bytes before = Contents(path);
    written.SetValue(0, 0, 8, 0);
    // The write runs in a child process so the size limit set there leaves the test process alone;
    // the callback returns the child's first message.
    const auto message = RunIsolated(
        [&](std::string& out) {
            // With SIGXFSZ ignored, a write over the limit fails with an error instead of ending
            // the child.
            std::signal(SIGXFSZ, SIG_IGN);
            // 120 bytes is less than the new file's 148.
            const rlimit limit{120, 120};
            setrlimit(RLIMIT_FSIZE, &limit);
            ScriptedUi childUi;
            if (WriteParamFile(path, 0, written, childUi) != -1) return false;
            out = childUi.Messages().at(0);
            return true;
        },
        10000);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "写文件头失败, 错误原因码为[0X1B]");  // EFBIG
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);

    // A folder that does not exist: nothing to create the file in.
    EXPECT_EQ(WriteParamFile(Path("no/drive.krxg"), 0, written, ui), -1);
    EXPECT_EQ(ui.Messages().back(), "文件上传操作失败, 错误原因码为[0X2]");
}

TEST(ParamFileTypes, ExtensionsAndDescriptions) {
    // The krmm extension maps to drive type 6 whatever the folder, and spaces in the name do not
    // matter.
    EXPECT_EQ(DriveTypeOfFile("/plant/drive 7.krmm"), 6u);
    // Any case, as the upload accepts it: a file the tool wrote is read back.
    EXPECT_EQ(DriveTypeOfFile("a.KRXG"), 0u);
    EXPECT_EQ(DriveTypeOfFile("/plant/B.KrMm"), 6u);
    // A name that is only the extension, or an extension on a folder rather than the file, gives
    // no type.
    EXPECT_EQ(DriveTypeOfFile("krxg"), kNoDriveType);
    EXPECT_EQ(DriveTypeOfFile("/a.krxg/b"), kNoDriveType);
    EXPECT_STREQ(ParamFileTypeOf(3)->description, "KRX_150类型中频变频器, 高性能,输出频率高");
    EXPECT_STREQ(ParamFileTypeOf(7)->saveFilter, "KRS通用型(*.krsg)|*.krsg||");
    // Type 7 has an entry; 8 has none.
    EXPECT_EQ(ParamFileTypeOf(8), nullptr);
}

TEST(ParamListing, ShowsDisplayUnitsMarksValuesOutOfRangeAndQuotesCsvFields) {
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    FunctionCodeTable& t = tables[0];
    // An enum value is shown by its description line: 0 as 0:关, the default 1 as the line with the
    // quotes.
    t.AddFunctionCode(0, 0, 0, "方式", 1, 1, 0, 0, kEnumKind);
    t.AddDescLine(0, 0, "0:关");
    t.AddDescLine(0, 0, "1:开, \"快\"");
    // Ratio 100 shows the value 500 as 5.00; it equals its default, so neither mark column is set.
    t.AddFunctionCode(0, 1, 5, "频率", 500, 100, 0, 0, kDecimalKind);
    // Hex values show as four digits, 0x1B as 0x001B.
    t.AddFunctionCode(0, 2, 6, "字", 0x1A, 1, 0, 1, kHexKind);
    t.SetMaxBound(0, 0, {0, 1});
    t.SetMaxBound(0, 1, {0, 1000});
    t.SetMaxBound(0, 2, {0, 0x1A});  // read level 1: the reader lets 0x1B through
    NodeTable nodes;
    ParamValueTable table(nodes, tables);
    table.BindType(&tables[0]);
    table.SetValue(0, 0, 0, 0);
    table.SetValue(0, 1, 500, 0);
    table.SetValue(0, 2, 0x1B, 0);
    table.SetGroupState(0, GroupState::Loaded);
    const std::vector<ParamListingRow> rows = ListParameters(table);
    // Columns: code, name, current value, default, a star when they differ, a star when out of
    // range.
    EXPECT_EQ(ListingText(rows),
              "功能码\t名称\t当前值\t缺省值\t不同\t超出范围\n"
              "P0.00\t方式\t0:关\t1:开, \"快\"\t*\t\n"
              "P0.05\t频率\t5.00\t5.00\t\t\n"
              "P0.06\t字\t0x001B\t0x001A\t*\t*\n");
    // After the CSV's header line, a field with a comma is quoted and its inner quotes doubled.
    EXPECT_EQ(ListingCsv(rows).substr(ListingCsv(rows).find("\r\n") + 2),
              "P0.00,方式,0:关,\"1:开, \"\"快\"\"\",*,\r\n"
              "P0.05,频率,5.00,5.00,,\r\n"
              "P0.06,字,0x001B,0x001A,*,*\r\n");
}

}  // namespace

}  // namespace vantaro
