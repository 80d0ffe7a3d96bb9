// The password on standard input and the --log file, against a locked drive on the simulated
// line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_on_simulated_line.h"
#include "comm/register_map.h"
#include "run_program.h"

namespace vantaro {

namespace {

const std::string kCliPath = VANTARO_CLI_PATH;
constexpr uint8_t kNode = 5;
constexpr uint16_t kPassword = 812;

class CliOnLockedDrive : public AppOnSimulatedLine {
  protected:
    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        // Adds node 5 with password 812; the tests treat it as locked until that password is
        // written.
        line->AddDrive(kNode, 0, kPassword);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // Returns an empty string both for an empty file and for one that could not be opened, so the
    // checks below do not tell those apart.
    static std::string FileText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs an upload of node 5 with the password read from standard input and every exchange
    // logged to the given file.
    ProgramRun Upload(const std::string& input, const std::string& log) {
        return RunProgram(kCliPath,
                          {"upload", "--device", bus->DevicePath(), "--node", "5", "--out",
                           Path("drive5.krxg"), "--password-stdin", "--log", log},
                          input);
    }
    // The password writes the drive received.
    std::vector<uint16_t> PasswordsReceived() const {
        // Keeps the value of each write-function request to the password register, in the order
        // the bus saw them.
        std::vector<uint16_t> passwords;
        for (const sim::SimRequest& request : bus->Requests()) {
            if (request.function == kFunctionWrite && request.address == reg::kPassword)
                passwords.push_back(request.word);
        }
        return passwords;
    }

    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vantaro-cli-password-" + std::to_string(::getpid()));
};

TEST_F(CliOnLockedDrive, PasswordLineThatIsNoPasswordIsRefusedBeforeAnythingIsSent) {
    struct Refused {
        const char* input;
        const char* message;
    };
    for (const Refused& refused : {
             Refused{"", "vantaro-cli: 输入密码为空, 请重新输入\n"},
             Refused{"\n", "vantaro-cli: 输入密码为空, 请重新输入\n"},
             Refused{"\r\n", "vantaro-cli: 输入密码为空, 请重新输入\n"},
             Refused{"abc\n", "vantaro-cli: 输入有非法字符, 请重新输入\n"},
             Refused{"8 12\n", "vantaro-cli: 输入有非法字符, 请重新输入\n"},
             Refused{"70000\n", "vantaro-cli: 输入密码大于65535, 请重新输入\n"},
         }) {
        const std::string log = Path("refused.log");
        const ProgramRun run = Upload(refused.input, log);
        // Status 2 marks a usage error: the input is refused before the port is used, and the log
        // holds nothing.
        EXPECT_EQ(run.status, 2) << refused.input;
        EXPECT_EQ(run.err, refused.message);
        EXPECT_EQ(FileText(log), "");
    }
    // None of the six refused runs sent a request to the drive.
    EXPECT_TRUE(bus->Requests().empty());
}

TEST_F(CliOnLockedDrive, PasswordLineEndingInCrLfOrInNothingUnlocks) {
    // Both the CRLF ending and a line with no ending at all must yield the password 812.
    for (const char* input : {"812\r\n", "812"}) {
        // Locked again for each run.
        EXPECT_EQ(RunProgram(kCliPath, {"write", "--device", bus->DevicePath(), "--node", "5",
                                        "--register", "0x4001", "--value", "0x55AA"})
                      .status,
                  0);
        const ProgramRun run = Upload(input, Path("unlock.log"));
        EXPECT_EQ(run.status, 0) << run.err;
        // Upload prints the path, the number of parameters read and the node's model.
        EXPECT_EQ(run.out, Path("drive5.krxg") + ": 362 parameters of node 5 (KRX)\n");
    }
    // Each of the two runs wrote the password exactly once.
    EXPECT_EQ(PasswordsReceived(), (std::vector<uint16_t>{kPassword, kPassword}));
}

// Each line is "time\t\tmessage\t\tbytes"; every module's exchanges are there, failures and
// successes, and no byte of the password write or its echo.
TEST_F(CliOnLockedDrive, LogFileHasEveryExchangeWithThePasswordHidden) {
    const std::string uploadLog = Path("upload.log");
    const ProgramRun upload = Upload("812\n", uploadLog);
    ASSERT_EQ(upload.status, 0) << upload.err;
    const std::string text = FileText(uploadLog);
    // Discovery, the refused read of the locked drive, the unlock, the upload's reads.
    for (const char* line : {
             "\t\tSendData, succeed(RTU)\t\t05 03 30 16 00 01 6B 4A \n",
             "\t\tReciveData, command is[131] ,return  error, error reason [19]\t\t05 83 13 41 3C "
             "\n",
             "\t\tSendData, succeed(RTU)\t\t05 06 40 00 ** ** ** ** \n",
             "\t\tReciveData success\t\t05 06 40 00 ** ** ** ** \n",
         }) {
        // Each expected line is searched with its leading tabs and trailing newline, so the time
        // field before it may be anything.
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }

    const std::string writeLog = Path("write.log");
    const ProgramRun write =
        RunProgram(kCliPath, {"write", "--device", bus->DevicePath(), "--node", "5", "--register",
                              "0x4000", "--value", "812", "--log", writeLog});
    EXPECT_EQ(write.status, 0) << write.err;
    std::istringstream lines(FileText(writeLog));
    std::vector<std::string> logged;
    // Drops the time field by keeping each line from its first tab on.
    for (std::string line; std::getline(lines, line);)
        logged.push_back(line.substr(line.find('\t')));
    // Only two lines, the write and its echo, both with the value bytes masked: a write to 0x4000,
    // the register the unlock writes, is masked even from the plain write command.
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "\t\tSendData, succeed(RTU)\t\t05 06 40 00 ** ** ** ** ",
                          "\t\tReciveData success\t\t05 06 40 00 ** ** ** ** ",
                      }));
}

TEST_F(CliOnLockedDrive, LogFileThatCannotBeCreatedIsAUsageErrorBeforeAnythingIsSent) {
    // The missing folder makes creating the log fail with errno 2, shown as 0x2.
    const ProgramRun upload = Upload("812\n", Path("missing") + "/x.log");
    EXPECT_EQ(upload.status, 2);
    // rfind from position 0 checks that the message starts with this text; the usage line follows
    // it.
    EXPECT_EQ(upload.err.rfind("vantaro-cli: --log " + Path("missing") +
                                   "/x.log: 创建日志文件失败, 失败原因为[0x2] (usage: ",
                               0),
              0u)
        << upload.err;
    // --log names the test folder itself, a directory.
    const ProgramRun read =
        RunProgram(kCliPath, {"read", "--device", bus->DevicePath(), "--node", "5", "--register",
                              "0x3016", "--log", folder.string()});
    EXPECT_EQ(read.status, 2);
    // 0x15 is 21, EISDIR on Linux, since the log path is a directory.
    EXPECT_NE(read.err.find("创建日志文件失败, 失败原因为[0x15]"), std::string::npos) << read.err;
    // Neither bad log path led to a request on the bus.
    EXPECT_TRUE(bus->Requests().empty());
}

}  // namespace

}  // namespace vantaro
