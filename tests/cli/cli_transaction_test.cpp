/*
 * Runs the command-line program against a pseudo-terminal peer whose callback sees each request
 * frame and returns the bytes to send back, an empty vector meaning silence. The cases cover
 * reads, the splitting of long reads, ASCII framing, writes, failure lines with their codes and
 * argument errors. Others cover the exclusive hold on the device between processes, late and
 * echoed replies, and where --fast ends a reply. Exit status is 0 on success, 1 on a failed
 * exchange and 2 on a usage error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "comm/posix_serial_port.h"
#include "engine_fixture.h"
#include "holding_process.h"
#include "pty_peer.h"
#include "run_program.h"

namespace vantaro {

namespace {

const std::string kCli = VANTARO_CLI_PATH;

// Answers only a read of node 1, function 3, two registers from 0x1000, with the words 0x0005 and
// 0xFFFB, printed as 5 and 65531; any other request gets silence.
std::vector<uint8_t> ReadAnswer(const std::vector<uint8_t>& request) {
    if (request != WithCrc({0x01, 0x03, 0x10, 0x00, 0x00, 0x02})) return {};
    return WithCrc({0x01, 0x03, 0x04, 0x00, 0x05, 0xFF, 0xFB});
}

TEST(CliTransaction, ReadPrintsOneLinePerRegister) {
    PtyPeer peer(false, ReadAnswer);
    const ProgramRun run = RunProgram(kCli, {"read", "--device", peer.DevicePath(), "--node", "1",
                                             "--register", "0x1000", "--count", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0x1000 5\n0x1001 65531\n");
}

TEST(CliTransaction, LongReadIsMergedIntoRequestsOfSixteen) {
    std::vector<std::pair<int, int>> requests;  // start, count
    PtyPeer peer(false, [&](const std::vector<uint8_t>& request) {
        // Bytes 2 and 3 of the request hold the start register, and byte 5 the low byte of the
        // count.
        const int start = request[2] << 8 | request[3];
        const int count = request[5];
        requests.emplace_back(start, count);
        std::vector<uint8_t> reply{0x01, 0x03, static_cast<uint8_t>(2 * count)};
        for (int i = 0; i < count; ++i) {
            reply.push_back(0);
            // Each register's value is the low byte of its own address, so 0x0113 reads 0x13 = 19.
            reply.push_back(static_cast<uint8_t>(start + i));
        }
        return WithCrc(reply);
    });
    const ProgramRun run = RunProgram(kCli, {"read", "--device", peer.DevicePath(), "--node", "1",
                                             "--register", "0x0100", "--count", "20"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Twenty registers go out as one request of sixteen from 0x0100 and one of four from 0x0110.
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{0x0100, 16}, {0x0110, 4}}));
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 20);
    EXPECT_NE(run.out.find("0x0113 19\n"), std::string::npos);
}

TEST(CliTransaction, ReadInAsciiAtAnotherBaudRate) {
    // The peer speaks ASCII framing and compares the whole request text; the reply word 0x0102
    // prints as 258.
    PtyPeer peer(true, [](const std::vector<uint8_t>& request) {
        if (std::string(request.begin(), request.end()) !=
            AsciiFrame({0x03, 0x03, 0x30, 0x16, 0x00, 0x01})) {
            return std::vector<uint8_t>{};
        }
        const std::string reply = AsciiFrame({0x03, 0x03, 0x02, 0x01, 0x02});
        return std::vector<uint8_t>(reply.begin(), reply.end());
    });
    const ProgramRun run =
        RunProgram(kCli, {"read", "--device", peer.DevicePath(), "--node", "3", "--register",
                          "0x3016", "--mode", "ascii7", "--baud", "9600", "--parity", "N"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0x3016 258\n");
}

TEST(CliTransaction, WriteEchoesTheValue) {
    // Returning the request unchanged is the drive's normal answer to a single-register write.
    PtyPeer peer(false, [](const std::vector<uint8_t>& request) { return request; });
    const ProgramRun run = RunProgram(kCli, {"write", "--device", peer.DevicePath(), "--node", "1",
                                             "--register", "0x2000", "--value", "5000"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0x2000 5000\n");
}

TEST(CliTransaction, FailurePrintsCodeTextAndSentence) {
    PtyPeer peer(false, [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; });
    const ProgramRun run = RunProgram(
        kCli, {"read", "--device", peer.DevicePath(), "--node", "9", "--register", "0x1001"});
    EXPECT_EQ(run.status, 1);
    // A silent peer ends in the first-byte timeout, code 0x80, with the code's text and the
    // receive sentence.
    EXPECT_EQ(run.err, "0x80 接收超时: ReciveData, Wait for first byte return timeout\n");

    const ProgramRun missing = RunProgram(
        kCli, {"read", "--device", "/dev/vantaro-none", "--node", "1", "--register", "1"});
    EXPECT_EQ(missing.status, 1);
    // A missing device fails at open with ENOENT, shown as 0X2, and the port is named COM1 with
    // the path in brackets.
    EXPECT_EQ(missing.err, "打开[COM1(/dev/vantaro-none)]串口失败, 错误原因码为:0X2\n");
}

// One program per line, root too: a second one is refused before it sends anything, and
// told who holds the line.
TEST(CliTransaction, ReadIsRefusedWhileAnotherProgramHoldsTheLine) {
    PtyPeer peer(false, ReadAnswer);
    PosixSerialPort held;
    // A second process named vantaro opens the device through PosixSerialPort and holds it.
    HoldingProcess window("vantaro", [&] { return held.Open(peer.DevicePath()) == 0; });
    ASSERT_TRUE(window.Holds());
    const ProgramRun run = RunProgram(kCli, {"read", "--device", peer.DevicePath(), "--node", "1",
                                             "--register", "0x1000", "--count", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "串口[COM1(" + peer.DevicePath() + ")]正被其他程序使用(vantaro, 进程 " +
                           std::to_string(window.Pid()) + ")\n");
    EXPECT_TRUE(run.out.empty());
    // The refusal comes before any request reaches the peer.
    EXPECT_EQ(peer.Requests(), 0);
}

TEST(CliTransaction, ReadHoldsTheLineAgainstAnotherProgram) {
    std::string path;
    int secondOpen = 0;
    std::optional<DeviceHolder> holder;
    ProgramRun run;
    {
        // While the request is on the line, another program tries to open it.
        PtyPeer peer(false, [&](const std::vector<uint8_t>& request) {
            // Runs while the program waits for its answer, so this open competes with the
            // program's hold on the device.
            PosixSerialPort second;
            secondOpen = second.Open(path);
            // BusyHolder names the process that holds the device; after the block it must be
            // vantaro-cli.
            holder = second.BusyHolder();
            return ReadAnswer(request);
        });
        // path is set before RunProgram, so the callback, which runs only once a request arrives,
        // opens the right device.
        path = peer.DevicePath();
        run = RunProgram(kCli, {"read", "--device", path, "--node", "1", "--register", "0x1000",
                                "--count", "2"});
    }
    // These checks run after the block has destroyed the peer.
    EXPECT_EQ(run.status, 0) << run.err;
    // The second open fails with EBUSY while the read's own exchange still succeeds.
    EXPECT_EQ(secondOpen, EBUSY);
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->program, "vantaro-cli");
}

TEST(CliTransaction, BadArgumentsGiveAOneLineUsageError) {
    const std::vector<std::vector<std::string>> cases = {
        {"read", "--node", "1", "--register", "1"},
        {"read", "--device", "/dev/null", "--node", "248", "--register", "1"},
        {"read", "--device", "/dev/null", "--node", "1", "--register", "0x10000"},
        {"read", "--device", "/dev/null", "--node", "1", "--register", "1", "--count", "100"},
        {"read", "--device", "/dev/null", "--node", "1", "--register", "1", "--baud", "115200"},
        {"read", "--device", "/dev/null", "--node", "1", "--register", "1", "--parity", "X"},
        {"read", "--device", "/dev/null", "--node", "1", "--register", "1", "--mode", "tcp"},
        {"read", "--device", "/dev/null", "--node", "x1", "--register", "1"},
        {"write", "--device", "/dev/null", "--node", "1", "--register", "1"},
        {"write", "--device", "/dev/null", "--node", "1", "--register", "1", "--value", "-1"},
        {"read", "--device"},
        {"frobnicate"},
        // Every drive at once only when said with --all.
        {"run", "--device", "/dev/null", "--node", "0", "forward"},
        {"run", "--device", "/dev/null", "--node", "3", "--all", "forward"},
    };
    // Each case must exit 2 with exactly one line on stderr and nothing on stdout; among the
    // limits shown, node 248, register 0x10000, count 100 and baud 115200 are refused.
    for (const auto& args : cases) {
        const ProgramRun run = RunProgram(kCli, args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

// A drive that answers the first request 700 ms late, after the first-byte limit: the late
// answer belongs to that run, and the next run on the line must not take it for its own.
TEST(CliTransaction, LateReplyOfOneRunIsNotTheNextRunsValue) {
    std::atomic<int> requests{0};
    PtyPeer peer(false, [&](const std::vector<uint8_t>& request) {
        // The first request is answered with 4096 after a 700 ms sleep, and every later one at
        // once with 7.
        const uint16_t value = requests++ == 0 ? 4096 : 7;
        if (value == 4096) std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return WithCrc({request[0], 0x03, 0x02, static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value & 0xFF)});
    });
    const std::vector<std::string> read = {"read", "--device",   peer.DevicePath(), "--node",
                                           "1",    "--register", "0x2000"};
    const ProgramRun first = RunProgram(kCli, read);
    EXPECT_EQ(first.status, 1);
    // The first run gives up at the first-byte timeout before the late 4096 arrives.
    EXPECT_EQ(first.err, "0x80 接收超时: ReciveData, Wait for first byte return timeout\n");
    const ProgramRun second = RunProgram(kCli, read);
    EXPECT_EQ(second.status, 0) << second.err;
    // The second run reads 7, so the 4096 left over from the first run was not taken as its reply.
    EXPECT_EQ(second.out, "0x2000 7\n");
}

// Two requests of one call that fail in two ways: each failure with its own code and sentence.
TEST(CliTransaction, EachFailedRequestIsPrintedWithItsOwnCause) {
    PtyPeer peer(false, [](const std::vector<uint8_t>& request) {
        // request[3] is the low byte of the start register: 0x00 for the first request at 0x0100,
        // 0x10 for the second at 0x0110.
        if (request[3] != 0x00) return std::vector<uint8_t>{};  // the second request: silence
        std::vector<uint8_t> reply{0x01, 0x03, 32};
        reply.resize(3 + 32, 0);
        reply = WithCrc(reply);
        // Flipping every bit of the last CRC byte makes the first reply fail its check, code 0x89.
        reply.back() ^= 0xFF;
        return reply;
    });
    const ProgramRun run = RunProgram(kCli, {"read", "--device", peer.DevicePath(), "--node", "1",
                                             "--register", "0x0100", "--count", "20"});
    EXPECT_EQ(run.status, 1);
    const size_t checksum =
        run.err.find("0x89 应答校验错误: ReciveData(RIU), CRC check should be [");
    const size_t timeout =
        run.err.find("0x80 接收超时: ReciveData, Wait for first byte return timeout");
    EXPECT_NE(checksum, std::string::npos) << run.err;
    EXPECT_NE(timeout, std::string::npos) << run.err;
    // One line per failed request: the checksum error and the timeout.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
}

// An adapter that hands back what it sends, before the drive's answer.
TEST(CliTransaction, EchoOfTheAdapterIsDroppedOnlyWhenAskedFor) {
    PtyPeer peer(false, [](const std::vector<uint8_t>& request) {
        // The line carries the request itself followed by the real reply.
        std::vector<uint8_t> line = request;
        const std::vector<uint8_t> reply = ReadAnswer(request);
        line.insert(line.end(), reply.begin(), reply.end());
        return line;
    });
    std::vector<std::string> read = {"read",       "--device", peer.DevicePath(), "--node", "1",
                                     "--register", "0x1000",   "--count",         "2"};
    const ProgramRun plain = RunProgram(kCli, read);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err,
              "0x84 应答格式错误: ReciveData, reply is the echo of the request, set [去除回显] "
              "for an adapter that echoes\n");
    // With --echo the copy of the request is dropped before the reply is parsed.
    read.push_back("--echo");
    const ProgramRun dropped = RunProgram(kCli, read);
    EXPECT_EQ(dropped.status, 0) << dropped.err;
    EXPECT_EQ(dropped.out, "0x1000 5\n0x1001 65531\n");
}

// Two bytes right behind a whole reply: without --fast they are part of the frame, which the
// silence ends, and its CRC fails; with it the reply ended at its length, and they make it
// over-long.
TEST(CliTransaction, FastEndsTheReplyAtItsLength) {
    std::atomic<bool> glued{false};
    PtyPeer peer(false, [&](const std::vector<uint8_t>& request) {
        std::vector<uint8_t> line = ReadAnswer(request);
        if (glued.load()) line.insert(line.end(), {0x55, 0x66});
        return line;
    });
    std::vector<std::string> read = {"read", "--device",   peer.DevicePath(), "--node",
                                     "1",    "--register", "0x1000",          "--count",
                                     "2",    "--fast"};
    // Without the glued bytes the reply is read whole in --fast mode.
    const ProgramRun whole = RunProgram(kCli, read);
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, "0x1000 5\n0x1001 65531\n");

    glued = true;
    const ProgramRun fast = RunProgram(kCli, read);
    EXPECT_EQ(fast.status, 1);
    EXPECT_EQ(fast.err.rfind("0x85 ", 0), 0u) << fast.err;
    // Removes --fast, the last argument, for the run without it.
    read.pop_back();
    const ProgramRun plain = RunProgram(kCli, read);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err.rfind("0x89 ", 0), 0u) << plain.err;
}

}  // namespace

}  // namespace vantaro
