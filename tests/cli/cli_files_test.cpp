// scan, upload and show-file as programs against the simulated line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_program.h"

namespace vantaro {

namespace {

const std::string kCliProgram = VANTARO_CLI_PATH;

class CliFiles : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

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
    EXPECT_EQ(upload.out, file + ": 362 parameters of node 1 (KRX)\n");

    const ProgramRun shown = RunProgram(kCliProgram, {"show-file", file});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')), "功能码\t名称\t当前值\t缺省值\t不同");
    EXPECT_NE(
        shown.out.find("\nP0.00\tG/P机型选择\t1:G型(恒转矩负载机型)\t1:G型(恒转矩负载机型)\t\n"),
        std::string::npos);
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 1 + 362);

    const ProgramRun csv = RunProgram(kCliProgram, {"show-file", file, "--csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n") + 2), "功能码,名称,当前值,缺省值,不同\r\n");
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 1 + 362);
}

TEST_F(CliFiles, UploadRefusesALockedDriveAndAnotherExtension) {
    const ProgramRun locked = RunProgram(
        kCliProgram, {"upload", "--simulate", "--node", "5", "--out", Path("drive5.krmm")});
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("当前节点供上传的参数不全, 但是已经被锁定"), std::string::npos)
        << locked.err;
    const ProgramRun extension = RunProgram(
        kCliProgram, {"upload", "--simulate", "--node", "1", "--out", Path("drive1.txt")});
    EXPECT_EQ(extension.status, 1);
    EXPECT_NE(extension.err.find("文件类型不正确,上传操作失败"), std::string::npos)
        << extension.err;
    EXPECT_FALSE(std::filesystem::exists(Path("drive5.krmm")));
    EXPECT_FALSE(std::filesystem::exists(Path("drive1.txt")));
}

TEST_F(CliFiles, ShowFileGivesTheReadersMessageForACorruptFile) {
    const std::string file = Path("short.krxg");
    std::ofstream(file) << "not a parameter file";
    const ProgramRun run = RunProgram(kCliProgram, {"show-file", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "读文件头失败, 错误原因码为[0X0], 读的字节数[20]\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace

}  // namespace vantaro
