// scan, upload and show-file as programs against the simulated line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "run_program.h"

namespace vantaro {

namespace {

// Path of the command-line program, given to the build as VANTARO_CLI_PATH; each test runs it as a
// separate process.
const std::string kCliProgram = VANTARO_CLI_PATH;

class CliFiles : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // One folder per process id, so concurrent runs do not share files; SetUp creates it and
    // TearDown removes it with everything inside.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vantaro-cli-files-" + std::to_string(::getpid()));
};

TEST_F(CliFiles, ScanListsTheDrivesFound) {
    const ProgramRun run =
        RunProgram(kCliProgram, {"scan", "--simulate", "--from", "1", "--to", "6"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "节点1\tKRX\t变频器待机中\n节点2\tKRM\t变频器待机中\n节点3\tKRS\t变频器待机中\n"
              "节点4\tKRX-150\t变频器待机中\n节点5\tKRM-中频\t变频器待机中\n");
    // Node 6 does not answer, so a range holding only nodes 6 and 7 finds nothing: status 1 and
    // empty output.
    const ProgramRun none =
        RunProgram(kCliProgram, {"scan", "--simulate", "--from", "6", "--to", "7"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
}

TEST_F(CliFiles, UploadWritesAFileThatShowFilePrints) {
    const std::string file = Path("drive1.krxg");
    const ProgramRun upload =
        RunProgram(kCliProgram, {"upload", "--simulate", "--node", "1", "--out", file});
    EXPECT_EQ(upload.status, 0) << upload.err;
    // Upload prints the file path, the number of parameters read and the node's model.
    EXPECT_EQ(upload.out, file + ": 362 parameters of node 1 (KRX)\n");

    const ProgramRun shown = RunProgram(kCliProgram, {"show-file", file});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')),
              "功能码\t名称\t当前值\t缺省值\t不同\t超出范围");
    EXPECT_NE(
        shown.out.find("\nP0.00\tG/P机型选择\t1:G型(恒转矩负载机型)\t1:G型(恒转矩负载机型)\t\t\n"),
        std::string::npos);
    // One header line plus one row per uploaded parameter gives 1 + 362 newlines.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 1 + 362);

    const ProgramRun csv = RunProgram(kCliProgram, {"show-file", file, "--csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // CSV rows end in CRLF, and each still holds one newline, so the count matches the tab
    // listing.
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n") + 2),
              "功能码,名称,当前值,缺省值,不同,超出范围\r\n");
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 1 + 362);
}

TEST_F(CliFiles, UploadRefusesALockedDriveAndAnotherExtension) {
    const ProgramRun locked = RunProgram(
        kCliProgram, {"upload", "--simulate", "--node", "5", "--out", Path("drive5.krmm")});
    EXPECT_EQ(locked.status, 1);
    // Node 5 is reported as locked with its parameters incomplete, so the upload fails with status
    // 1.
    EXPECT_NE(locked.err.find("当前节点供上传的参数不全, 但是已经被锁定"), std::string::npos)
        << locked.err;
    const ProgramRun extension = RunProgram(
        kCliProgram, {"upload", "--simulate", "--node", "1", "--out", Path("drive1.txt")});
    EXPECT_EQ(extension.status, 1);
    EXPECT_NE(extension.err.find("文件类型不正确,上传操作失败"), std::string::npos)
        << extension.err;
    // Neither refused upload leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("drive5.krmm")));
    EXPECT_FALSE(std::filesystem::exists(Path("drive1.txt")));
}

// PE.06 of a KRX drive is read level 1: the reader takes any value, the listing marks one
// outside the bounds.
TEST_F(CliFiles, ShowFileMarksAValueOutOfRange) {
    const std::string file = Path("drive1.krxg");
    ASSERT_EQ(
        RunProgram(kCliProgram, {"upload", "--simulate", "--node", "1", "--out", file}).status, 0);
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const std::string pe06("\x06\x00\x0E\x00", 4);
    // The search skips the first 100 bytes; the assertion that the match lies a multiple of 8
    // bytes past 100 keeps it on an 8-byte record boundary rather than inside another record's
    // value.
    const size_t at = bytes.find(pe06, 100);
    ASSERT_EQ((at - 100) % 8, 0u);
    stream.seekp(static_cast<std::streamoff>(at + 4));
    // The four bytes after the matched four are little-endian: 0x70 + 0x11*256 + 0x01*65536 =
    // 70000.
    stream.write("\x70\x11\x01\x00", 4);  // 70000
    stream.close();

    const ProgramRun shown = RunProgram(kCliProgram, {"show-file", file});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("\nPE.06\t实际长度\t70000\t0\t*\t*\n"), std::string::npos);
    // PE.05 keeps its value and no marks, so only the patched record changed.
    EXPECT_NE(shown.out.find("\nPE.05\t设定长度\t1000\t1000\t\t\n"), std::string::npos);
}

TEST_F(CliFiles, AFileUploadedWithACapitalExtensionIsReadBack) {
    // The extension check ignores case: .KRXG is accepted like .krxg by upload, show-file and
    // download.
    const std::string file = Path("drive1.KRXG");
    const ProgramRun upload =
        RunProgram(kCliProgram, {"upload", "--simulate", "--node", "1", "--out", file});
    ASSERT_EQ(upload.status, 0) << upload.err;
    const ProgramRun shown = RunProgram(kCliProgram, {"show-file", file});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // A dry-run download against the same drive compares the file with it; all 362 values match,
    // so nothing would be written.
    const ProgramRun compared = RunProgram(
        kCliProgram, {"download", "--simulate", "--node", "1", "--file", file, "--dry-run"});
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.out, "read 362, differing 0, would write 0\n");
}

// A path the system refuses is refused with its reason before the line is opened.
TEST_F(CliFiles, APathTheSystemRefusesEndsTheCommandAtOnce) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"upload", "--simulate", "--node", "1", "--out", Path("missing/drive1.krxg")},
         "文件保存路径不可用, 错误原因码为[0X2], 原因为[No such file or directory]\n"},
        {{"download", "--simulate", "--node", "1", "--file", Path("missing.krxg")},
         "文件打开操作失败, 错误原因码为[0X2], 原因为[No such file or directory]\n"},
    };
    for (const auto& [words, err] : cases) {
        // Each error names the failing step, the errno in hex (0X2 for ENOENT) and the system's
        // text, with nothing on stdout.
        const ProgramRun run = RunProgram(kCliProgram, words);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliFiles, ShowFileGivesTheReadersMessageForACorruptFile) {
    const std::string file = Path("short.krxg");
    // The 20-byte file cannot be read as a header, so the reader reports code 0 and the 20 bytes
    // it read.
    std::ofstream(file) << "not a parameter file";
    const ProgramRun run = RunProgram(kCliProgram, {"show-file", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "读文件头失败, 错误原因码为[0X0], 读的字节数[20]\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace

}  // namespace vantaro
