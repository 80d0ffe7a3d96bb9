// The programs on the simulated line: vantaro-cli --simulate and vantaro-sim itself.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "comm/comm_engine.h"
#include "comm/posix_serial_port.h"
#include "comm/result_codes.h"
#include "holding_process.h"
#include "pty_peer.h"
#include "run_program.h"
#include "scripted_ui.h"
#include "sim/sim_registers.h"
#include "task_recorder.h"

// posix_spawn needs the process environment to pass on to the child.
extern char** environ;

namespace vantaro::sim {

namespace {

TEST(CliSimulateTest, ReadsTheSimulatedDrives) {
    // --simulate starts a bus of its own, so no device is given. Drive 3 on that bus answers 513
    // at 0x3016.
    const ProgramRun run =
        RunProgram(VANTARO_CLI_PATH, {"read", "--simulate", "--node", "3", "--register", "0x3016"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0x3016 513\n");
    // Only fragments of stderr are checked, because the pseudo-terminal number varies from run to
    // run.
    EXPECT_NE(run.err.find("simulated drive bus on /dev/pts/"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(", locked with password "), std::string::npos) << run.err;
}

// The simulated drives take the framing, speed and echo the command was given.
TEST(CliSimulateTest, WritesInAsciiBehindAnEchoingAdapterToo) {
    const ProgramRun run = RunProgram(
        VANTARO_CLI_PATH, {"write", "--simulate", "--mode", "ascii7", "--baud", "9600", "--echo",
                           "--node", "1", "--register", "0x2000", "--value", "0xFB2E"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The reply value 0xFB2E is printed in decimal: 251 * 256 + 46 = 64302.
    EXPECT_EQ(run.out, "0x2000 64302\n");
}

TEST(CliSimulateTest, RefusesADeviceBeside) {
    const ProgramRun run = RunProgram(
        VANTARO_CLI_PATH,
        {"read", "--simulate", "--device", "/dev/null", "--node", "1", "--register", "0"});
    // --simulate together with --device is refused with status 2, the same status the argument
    // errors below get.
    EXPECT_EQ(run.status, 2);
}

// vantaro-sim as a child process; its first output line is the device path.
class SimProgram {
  public:
    // args is taken by value because argv keeps raw pointers into its strings, which must stay
    // alive until posix_spawn has used them.
    explicit SimProgram(std::vector<std::string> args) {
        int out[2];
        // Without a pipe, pid_ and output_ stay at -1, and Stop then returns -1.
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, stdout becomes the pipe's write end. Both original pipe descriptors are
        // then closed, so only stdout keeps the pipe open there.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        args.insert(args.begin(), VANTARO_SIM_PATH);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VANTARO_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
    }
    ~SimProgram() {
        Stop();
        if (output_ >= 0) ::close(output_);
    }
    // The next line the program printed, without its line feed; what came so far when the
    // program falls silent for long, so that a missing line fails the test, not hangs it.
    std::string Line() {
        std::string line;
        char ch = 0;
        pollfd pfd{output_, POLLIN, 0};
        // Reading one byte at a time takes nothing past the line feed from the pipe. The loop ends
        // on a timeout, end of file or a read error.
        while (::poll(&pfd, 1, kSilenceLimitMs) == 1 && ::read(output_, &ch, 1) == 1) {
            if (ch == '\n') break;
            line += ch;
        }
        return line;
    }
    // Stops it as an interrupt from the terminal would; its exit status.
    // A program that does not stop within the limit is killed and the test fails.
    int Stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGINT);
        int status = 0;
        // This polls every 10 ms instead of blocking, so a program that ignores the signal cannot
        // hang the test.
        for (int waited = 0; ::waitpid(pid_, &status, WNOHANG) == 0; waited += 10) {
            if (waited >= kSilenceLimitMs) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            ::poll(nullptr, 0, 10);
        }
        // pid_ is cleared, so the destructor's Stop returns -1 without sending another signal.
        pid_ = -1;
        // A child ended by a signal, including the SIGKILL above, gives -1 rather than an exit
        // code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    static constexpr int kSilenceLimitMs = 10000;
    pid_t pid_ = -1;
    int output_ = -1;
};

// Refused before it serves anything: it prints no path and ends with a failure.
TEST(SimProgramTest, RefusesADeviceAnotherProgramHolds) {
    PtyPeer peer(false, [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; });
    PosixSerialPort held;
    HoldingProcess tool("vantaro", [&] { return held.Open(peer.DevicePath()) == 0; });
    ASSERT_TRUE(tool.Holds());
    SimProgram sim({"--device", peer.DevicePath(), "--workbook", VANTARO_TEST_WORKBOOK});
    // The program exits before printing, so end of file leaves Line empty, and the exit code is 1.
    EXPECT_EQ(sim.Line(), "");
    EXPECT_EQ(sim.Stop(), 1);
}

TEST(SimProgramTest, ServesItsDrivesOnThePrintedPathAndLink) {
    const std::string link =
        (std::filesystem::temp_directory_path() / ("vantaro-sim-test-" + std::to_string(getpid())))
            .string();
    // Drive 9's fault makes it answer reads of 0x1001 with exception code 0x11.
    SimProgram sim({"--drive", "7:KRX-300", "--drive", "9:KRS:password=31", "--fault",
                    "9:exception=0x1001/0x11", "--link", link, "--verbose", "--workbook",
                    VANTARO_TEST_WORKBOOK});
    const std::string path = sim.Line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    EXPECT_EQ(sim.Line(), "RTU, 19200 baud, parity E; workbook " VANTARO_TEST_WORKBOOK);
    EXPECT_EQ(sim.Line(), "link " + link);
    EXPECT_EQ(sim.Line(), "  drive 7: KRX-300");
    EXPECT_EQ(sim.Line(), "  drive 9: KRS, locked with password 31");
    // The link is a symbolic link to the printed pseudo-terminal.
    EXPECT_EQ(std::filesystem::read_symlink(link), path);

    ScriptedUi ui;
    SharedCommSettings settings;
    PortMap ports;
    // Port 0 is COM1 in the tool's numbering, so Connect(1) opens the link.
    ports.Set(0, link);
    SystemClock clock;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    ASSERT_EQ(engine.Connect(1), 0);
    TaskRecorder recorder;
    ASSERT_EQ(engine.AddTask(TaskClass::Commands, 7, 3, kTypeCodeRegister, recorder.Tagged(), 0),
              0);
    ASSERT_EQ(engine.AddTask(TaskClass::Commands, 9, 3, kRunStatusRegister, recorder.Tagged(), 0),
              0);
    while (engine.RunOnePass()) {
    }
    const auto calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].result, result::kOk);
    // The KRX-300 drive answers 4 at the type code register.
    EXPECT_EQ(calls[0].value, 0x0004);
    // The exception reply from drive 9 comes back as the drive check error, not as a timeout.
    EXPECT_EQ(calls[1].result, result::kDriveCheckError);
    // --verbose shows each request and reply.
    EXPECT_EQ(sim.Line(), "rx 07 03 30 16 00 01");
    EXPECT_EQ(sim.Line(), "tx 07 03 02 00 04");
    EXPECT_EQ(sim.Line(), "rx 09 03 10 01 00 01");
    // The exception reply sets the function's top bit (0x03 | 0x80 = 0x83), followed by the code
    // 0x11.
    EXPECT_EQ(sim.Line(), "tx 09 83 11");

    EXPECT_EQ(sim.Stop(), 0);
    // Stopping the program removes the link again.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

// A second run opens the same pseudo-terminal again, with settings it already holds.
TEST(SimProgramTest, AnswersTwoRunsOfTheCliInARow) {
    SimProgram sim({"--drive", "1:KRX", "--workbook", VANTARO_TEST_WORKBOOK});
    const std::string path = sim.Line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    // The pseudo-terminal must accept a second open after the first CLI run has closed it.
    for (int run = 0; run < 2; ++run) {
        const ProgramRun read = RunProgram(
            VANTARO_CLI_PATH, {"read", "--device", path, "--node", "1", "--register", "0x3016"});
        EXPECT_EQ(read.status, 0) << "run " << run << ": " << read.err;
        // KRX answers 1 at 0x3016, where the KRX-300 above answered 4.
        EXPECT_EQ(read.out, "0x3016 1\n") << "run " << run;
    }
    EXPECT_EQ(sim.Stop(), 0);
}

// The password of a locked drive comes on standard input and is never shown.
TEST(SimProgramTest, UploadOfALockedDriveTakesThePasswordFromStandardInput) {
    SimProgram sim({"--drive", "2:KRM:password=812", "--workbook", VANTARO_TEST_WORKBOOK});
    const std::string path = sim.Line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("vantaro-locked-" + std::to_string(getpid()) + ".krmg"))
                                 .string();
    const std::vector<std::string> upload = {"upload", "--device", path, "--node",
                                             "2",      "--out",    file, "--password-stdin"};
    // The wrong password 813 fails with status 1 and the drive's refusal message.
    const ProgramRun wrong = RunProgram(VANTARO_CLI_PATH, upload, "813\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("密码输入不正确,请重新输入"), std::string::npos) << wrong.err;
    const ProgramRun right = RunProgram(VANTARO_CLI_PATH, upload, "812\n");
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_TRUE(std::filesystem::exists(file));
    // The file's name holds the process number, which may hold the digits too.
    const auto shown = [&file](std::string text) {
        for (size_t at; (at = text.find(file)) != std::string::npos;)
            text.erase(at, file.size());
        return text;
    };
    for (const ProgramRun& run : {wrong, right}) {
        // The digits 81 are common to 812 and 813, so neither password may appear in any output.
        EXPECT_EQ(shown(run.out).find("81"), std::string::npos);
        EXPECT_EQ(shown(run.err).find("81"), std::string::npos);
    }
    std::filesystem::remove(file);
    EXPECT_EQ(sim.Stop(), 0);
}

// A drive's file put back after two parameters changed: the comparison names them and
// writes nothing, the download writes just them, and then nothing differs. A locked drive
// takes the password from standard input first.
TEST(SimProgramTest, DownloadPutsBackWhatChangedAndTheDryRunWritesNothing) {
    SimProgram sim({"--drive", "1:KRX:password=812", "--workbook", VANTARO_TEST_WORKBOOK});
    const std::string path = sim.Line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("vantaro-download-" + std::to_string(getpid()) + ".krxg"))
                                 .string();
    const auto cli = [&](std::vector<std::string> args) {
        // The device and node 1 are inserted after the subcommand, and the password is sent on
        // stdin every time.
        args.insert(args.begin() + 1, {"--device", path, "--node", "1"});
        return RunProgram(VANTARO_CLI_PATH, args, "812\n");
    };
    // The upload saves the drive's parameters before the two changes below.
    ASSERT_EQ(cli({"upload", "--out", file, "--password-stdin"}).status, 0);
    // 0x0003 and 0x0105 are the two parameters the file will put back.
    EXPECT_EQ(cli({"write", "--register", "0x0003", "--value", "7"}).status, 0);
    EXPECT_EQ(cli({"write", "--register", "0x0105", "--value", "9"}).status, 0);

    // Locked again: without the password the download is refused.
    EXPECT_EQ(cli({"write", "--register", "0x4001", "--value", "0x55AA"}).status, 0);
    const ProgramRun locked =
        RunProgram(VANTARO_CLI_PATH, {"download", "--device", path, "--node", "1", "--file", file});
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("目的节点密码保护, 请解锁后再处理."), std::string::npos)
        << locked.err;

    const ProgramRun dry = cli({"download", "--file", file, "--dry-run", "--password-stdin"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // The dry run reads all 362 parameters and lists both differences, with the drive's value
    // first and the file's value second.
    EXPECT_EQ(dry.out,
              "P0.03 主频率源X选择: 7:简易PLC -> "
              "0:数字设定(预置频率P0.08,UP/DOWN可修改,掉电不记忆)\n"
              "P1.05 电机额定转速: 9 -> 1460\n"
              "read 362, differing 2, would write 2\n");
    const ProgramRun download = cli({"download", "--file", file, "--password-stdin"});
    EXPECT_EQ(download.status, 0) << download.err;
    EXPECT_EQ(download.out,
              "P0.03 7:简易PLC -> 0:数字设定(预置频率P0.08,UP/DOWN可修改,掉电不记忆)\n"
              "P1.05 9 -> 1460\n"
              "read 362, differing 2, written 2\n");
    // After the download, nothing differs.
    const ProgramRun again = cli({"download", "--file", file, "--dry-run", "--password-stdin"});
    EXPECT_EQ(again.out, "read 362, differing 0, would write 0\n") << again.err;
    std::filesystem::remove(file);
    EXPECT_EQ(sim.Stop(), 0);
}

// The panel's commands and the monitor's reads from the command line, on the same line one
// run after another.
TEST(SimProgramTest, RunsADriveAndMonitorsItsValues) {
    SimProgram sim({"--drive", "1:KRX", "--drive", "2:KRM", "--workbook", VANTARO_TEST_WORKBOOK});
    const std::string path = sim.Line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    const auto cli = [&path](std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--device", path});
        return RunProgram(VANTARO_CLI_PATH, args);
    };
    // Each cli call is a separate process on the same device.
    ProgramRun run = cli({"run", "--node", "1", "forward"});
    EXPECT_EQ(run.status, 0) << run.err;
    // forward is command 1, and 0x1001 then reads 1 on that drive.
    EXPECT_EQ(run.out, "node 1: forward (1)\n");
    EXPECT_EQ(cli({"read", "--node", "1", "--register", "0x1001"}).out, "0x1001 1\n");
    run = cli({"run", "--node", "1", "setpoint", "-500"});
    EXPECT_EQ(run.out, "node 1: setpoint -500\n") << run.err;
    run = cli({"run", "--node", "1", "setpoint", "12000"});
    EXPECT_EQ(run.status, 1);
    // 12000 lies outside -10000..10000 and is refused with status 1.
    EXPECT_NE(run.err.find("请输入一个介于 -10000 和 10000 之间的整数。"), std::string::npos);
    run = cli({"run", "--all", "coast-stop"});
    // --all sends one command to every drive; coast-stop is command 6.
    EXPECT_EQ(run.out, "all drives: coast-stop (6)\n") << run.err;
    EXPECT_EQ(cli({"read", "--node", "2", "--register", "0x1001"}).out, "0x1001 3\n");
    // Together with --all, node 0 is accepted as well.
    run = cli({"run", "--node", "0", "--all", "setpoint", "100"});
    EXPECT_EQ(run.out, "all drives: setpoint 100\n") << run.err;
    EXPECT_EQ(cli({"read", "--node", "2", "--register", "0x2000"}).out, "0x2000 100\n");
    // An unknown command is a usage error, with status 2.
    EXPECT_EQ(cli({"run", "--node", "1", "fly"}).status, 2);

    run = cli({"monitor", "--node", "2", "--rate", "1/5秒", "--count", "2", "--csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("时间,运行状态(1正转 2反转 3待机 4故障)[节点2],", 0), 0u) << header;
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        // Each row starts with a date and a time with milliseconds, then drive 2's run status 3,
        // and ends with CR because rows end in CR LF.
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\d [\d:.]{12},3,.*\r)")))
            << line;
    }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cli({"monitor", "--node", "2", "--rate", "3秒"}).status, 2);
    EXPECT_EQ(sim.Stop(), 0);
}

// The drive refuses 0x3005 (输出功率), and with it the block of sixteen the monitor reads: the
// other fifteen are read, the refused one is an empty cell in every row, named on stderr, and
// the command fails.
TEST(SimProgramTest, MonitorLeavesARefusedQuantityEmptyAndFails) {
    // Exception code 2 on register 0x3005 makes the drive refuse any read that covers that
    // register.
    SimProgram sim({"--drive", "1:KRX", "--fault", "1:exception=0x3005/2", "--workbook",
                    VANTARO_TEST_WORKBOOK});
    const std::string path = sim.Line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    const ProgramRun run = RunProgram(
        VANTARO_CLI_PATH, {"monitor", "--device", path, "--node", "1", "--rate", "1/5秒", "--count",
                           "2", "--csv", "--workbook", VANTARO_TEST_WORKBOOK});
    EXPECT_EQ(run.status, 1) << run.err;
    for (const char* round : {"1", "2"}) {
        // Each round names the refused quantity on stderr with the illegal-address text.
        EXPECT_NE(run.err.find(std::string("vantaro-cli: round ") + round +
                               ": 输出功率(kW)[节点1]: 非法数据地址\n"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(run.err.find("设定频率"), std::string::npos) << run.err;

    const auto cells = [](const std::string& line) {
        // The list starts with one empty field, so a line with n commas gives n + 1 cells; CRs are
        // dropped.
        std::vector<std::string> fields{""};
        for (char c : line) {
            if (c == ',') {
                fields.emplace_back();
            } else if (c != '\r') {
                fields.back() += c;
            }
        }
        return fields;
    };
    std::istringstream lines(run.out);
    std::string text;
    std::getline(lines, text);
    const std::vector<std::string> header = cells(text);
    const auto column = [&header](const std::string& name) {
        for (size_t i = 0; i < header.size(); ++i) {
            if (header[i] == name + "[节点1]") return i;
        }
        // 0 means not found, because column 0 is the time; the ASSERT_GT below catches a missing
        // column.
        return size_t{0};
    };
    const size_t refused = column("输出功率(kW)");
    ASSERT_GT(refused, 0u) << run.out;
    int rows = 0;
    for (; std::getline(lines, text); ++rows) {
        const std::vector<std::string> row = cells(text);
        ASSERT_EQ(row.size(), header.size()) << text;
        EXPECT_EQ(row[refused], "") << text;
        // The rest of its block: 0x3000 to 0x300F.
        for (size_t i = refused - 5; i <= refused + 10; ++i) {
            if (i != refused) {
                EXPECT_NE(row[i], "") << header[i] << ": " << text;
            }
        }
    }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(SimProgramTest, RefusesAFaultForADriveItDoesNotServe) {
    const ProgramRun run =
        RunProgram(VANTARO_SIM_PATH, {"--drive", "1:KRX", "--fault", "2:silent"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "vantaro-sim: --fault names drive 2, which is not served\n");
}

}  // namespace

}  // namespace vantaro::sim
