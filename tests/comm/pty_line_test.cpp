/*
 * Drives the engine over real pseudo-terminals, with a scripted peer in the place of a slave
 * drive. Each test builds its own settings, port map, UI and clock. It connects with Connect(1),
 * which opens the path stored at index 0 of the port map, then queues tasks and runs the engine's
 * passes on the test thread until none remain. The cases cover reads under three framings,
 * reconnecting and changing framing while on-line, and a device that vanishes or never existed.
 * They also cover a line held by another process and reopening as an unprivileged user.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "comm/posix_serial_port.h"
#include "comm/result_codes.h"
#include "engine_fixture.h"
#include "holding_process.h"
#include "pty_peer.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

// Answers a read of two registers at 0x1000 with 0x0102 and 0x0304.
std::vector<uint8_t> RtuAnswer(const std::vector<uint8_t>& request) {
    // Any other request, including the same read sent to another node, gets an empty answer; the
    // node-2 read below relies on this to time out.
    if (request != WithCrc({0x01, 0x03, 0x10, 0x00, 0x00, 0x02})) return {};
    return WithCrc({0x01, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04});
}

// The ASCII peer sees raw bytes, so the request is compared as text against the whole expected
// frame, and the framed reply is turned back into bytes.
std::vector<uint8_t> AsciiAnswer(const std::vector<uint8_t>& request) {
    const std::string expected = AsciiFrame({0x01, 0x03, 0x10, 0x00, 0x00, 0x02});
    if (std::string(request.begin(), request.end()) != expected) return {};
    const std::string reply = AsciiFrame({0x01, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04});
    return {reply.begin(), reply.end()};
}

// Runs what is queued on the caller's thread until nothing is left.
void Drain(CCommEngine& engine) {
    // Keeps calling RunOnePass until it returns false, so every completion has been delivered
    // before Drain returns.
    while (engine.RunOnePass()) {
    }
}

// One framing to test: the settings to store, whether the peer speaks ASCII, and the answer it
// scripts. PrintTo gives gtest the case name instead of a byte dump.
struct LineCase {
    const char* name;
    CommSettings settings;
    bool ascii;
    PtyPeer::Answer answer;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class PseudoTerminalLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PseudoTerminalLine, ReadsRegistersFromAScriptedSlave) {
    PtyPeer peer(GetParam().ascii, GetParam().answer);
    ScriptedUi ui;
    SharedCommSettings settings;
    settings.Store(GetParam().settings);
    PortMap ports;
    // Index 0 of the port map is what Connect(1) opens, shown as COM1 in the messages.
    ports.Set(0, peer.DevicePath());
    SystemClock clock;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    // On failure the first UI message, which names the open error, is printed with the assertion.
    ASSERT_EQ(engine.Connect(1), 0) << (ui.Messages().empty() ? "" : ui.Messages().front());

    TaskRecorder recorder;
    // Node 1, function 3, two registers from 0x1000, each completion tagged by the recorder.
    ASSERT_EQ(engine.AddTaskRange(TaskClass::Page, 1, 3, 0x1000, 2, recorder.Tagged(), 0), 0);
    Drain(engine);
    const auto read = recorder.Calls();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].result, result::kOk);
    EXPECT_EQ(read[0].value, 0x0102);
    EXPECT_EQ(read[1].value, 0x0304);

    // A node that does not answer times out and is counted.
    ASSERT_EQ(engine.AddTask(TaskClass::Page, 2, 3, 0x1000, recorder.Tagged(), 0), 0);
    Drain(engine);
    // CallsFor(2) picks the recorder's calls for node 2, and its only read ends with the time-out
    // code.
    EXPECT_EQ(recorder.CallsFor(2).at(0).result, result::kTimeout);
    EXPECT_EQ(engine.NoReplyCount(2), 1);
    // Two requests in all: one for the two-register range and one for node 2. So the range was not
    // split and the timed-out read was not sent again.
    EXPECT_EQ(peer.Requests(), 2);
}

// The third case also sets BaudIndex 0, so one framing runs at a speed other than the default.
INSTANTIATE_TEST_SUITE_P(
    Framings, PseudoTerminalLine,
    ::testing::Values(LineCase{"Rtu", {}, false, RtuAnswer},
                      LineCase{"Ascii7", {.ByteMode = 1}, true, AsciiAnswer},
                      LineCase{"Ascii8", {.BaudIndex = 0, .ByteMode = 2}, true, AsciiAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

// A pseudo-terminal holds neither parity nor 7 data bits: going on-line again, and changing
// those while on-line, must not be taken for a refused setting.
TEST(PseudoTerminalLine, ReconnectAndChangedFramingKeepTheLine) {
    PtyPeer peer(false, RtuAnswer);
    ScriptedUi ui;
    SharedCommSettings settings;
    PortMap ports;
    ports.Set(0, peer.DevicePath());
    SystemClock clock;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    auto read = [&] {
        TaskRecorder recorder;
        engine.AddTaskRange(TaskClass::Page, 1, 3, 0x1000, 2, recorder.Tagged(), 0);
        Drain(engine);
        return recorder.Calls().empty() ? -1 : recorder.Calls()[0].result;
    };
    // Open, close with Connect(0), then open the same pseudo-terminal again; the second open must
    // succeed as the first did.
    ASSERT_EQ(engine.Connect(1), 0);
    ASSERT_EQ(engine.Connect(0), 0);
    ASSERT_EQ(engine.Connect(1), 0) << (ui.Messages().empty() ? "" : ui.Messages().front());
    EXPECT_EQ(read(), result::kOk);

    // Each change is stored, applied and given one pass, after which the line must still be open;
    // the last entry restores the defaults.
    for (const CommSettings& changed :
         {CommSettings{.ParityIndex = 0}, CommSettings{.ParityIndex = 1, .ByteMode = 1},
          CommSettings{}}) {
        settings.Store(changed);
        engine.ApplySettings();
        engine.RunOnePass();
        // ControlText names the framing that lost the line.
        EXPECT_TRUE(engine.CommOpen()) << ControlText(changed);
    }
    // An empty message list means none of the changes was reported to the user as an error.
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
    EXPECT_EQ(read(), result::kOk);
}

TEST(PseudoTerminalLine, VanishedDeviceFailsTheTransaction) {
    ScriptedUi ui;
    SharedCommSettings settings;
    PortMap ports;
    SystemClock clock;
    // The peer lives on the heap so it can be destroyed while the engine still has the line open.
    auto peer = std::make_unique<PtyPeer>(false, RtuAnswer);
    ports.Set(0, peer->DevicePath());
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    ASSERT_EQ(engine.Connect(1), 0);
    peer.reset();  // the other side goes away, as an unplugged adapter does
    TaskRecorder recorder;
    ASSERT_EQ(engine.AddTaskRange(TaskClass::Page, 1, 3, 0x1000, 2, recorder.Tagged(), 0), 0);
    Drain(engine);
    // Both queued registers still complete, each with a failure.
    ASSERT_EQ(recorder.Calls().size(), 2u);
    const int32_t code = recorder.Calls()[0].result;
    // The code depends on whether the write or the read, and the call or the wait, noticed the
    // missing peer, so any of the four is accepted.
    EXPECT_TRUE(code == result::kWriteCall || code == result::kWriteWait ||
                code == result::kReadCall || code == result::kReadWait)
        << code;
}

TEST(PseudoTerminalLine, MissingDeviceShowsTheOpenFailure) {
    ScriptedUi ui;
    SharedCommSettings settings;
    PortMap ports;
    ports.Set(0, "/dev/vantaro-no-such-device");
    SystemClock clock;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    // Connect returns -1 and shows exactly one message, naming COM1, the path and the failure code
    // in upper-case hex.
    EXPECT_EQ(engine.Connect(1), -1);
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{
                  "打开[COM1(/dev/vantaro-no-such-device)]串口失败, 错误原因码为:0X2"});
}

// workMode chooses master or listener; throughSymlink makes the engine open a symbolic link to the
// device instead of its own path.
struct HeldLineCase {
    const char* name;
    int32_t workMode;
    bool throughSymlink;
    friend void PrintTo(const HeldLineCase& c, std::ostream* os) { *os << c.name; }
};

class HeldLine : public ::testing::TestWithParam<HeldLineCase> {};

// Root too, whom the exclusive flag alone lets in (the tests run as root in CI); a listener is
// refused as a master is.
TEST_P(HeldLine, IsRefusedWithItsHolderNamed) {
    PtyPeer peer(false, RtuAnswer);
    PosixSerialPort held;
    // A second process named vantaro-cli opens the device with its own port and keeps it open;
    // Holds reports whether that open returned 0.
    HoldingProcess holder("vantaro-cli", [&] { return held.Open(peer.DevicePath()) == 0; });
    ASSERT_TRUE(holder.Holds());
    // The link name carries the test's process id, and any leftover link of that name is removed
    // before it is made.
    const std::string link =
        std::filesystem::temp_directory_path() / ("vantaro-held-line-" + std::to_string(getpid()));
    std::filesystem::remove(link);
    std::filesystem::create_symlink(peer.DevicePath(), link);
    const std::string path = GetParam().throughSymlink ? link : peer.DevicePath();

    ScriptedUi ui;
    SharedCommSettings settings;
    settings.Store({.WorkMode = GetParam().workMode});
    PortMap ports;
    ports.Set(0, path);
    SystemClock clock;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    EXPECT_EQ(engine.Connect(1), -1);
    EXPECT_FALSE(engine.CommOpen());
    // The message names the path as configured, which is the link in the symlink case, together
    // with the holder's process name and id.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"串口[COM1(" + path +
                                                      ")]正被其他程序使用(vantaro-cli, 进程 " +
                                                      std::to_string(holder.Pid()) + ")"});
    std::filesystem::remove(link);
}

INSTANTIATE_TEST_SUITE_P(Modes, HeldLine,
                         ::testing::Values(HeldLineCase{"Master", kWorkModeMaster, false},
                                           HeldLineCase{"Listen", kWorkModeListen, false},
                                           HeldLineCase{"ThroughASymlink", kWorkModeMaster, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs body in a child process as the user nobody when the test runs as root, else as the
// user it runs as, with the pseudo-terminal given to that user; the child's exit status.
int RunAsUser(const std::string& devicePath, const std::function<int()>& body) {
    // In the child, root hands the device to the nobody id with mode 0600. It then drops
    // supplementary groups and sets the group before the user, because after setuid it could no
    // longer change its group. Any failed step exits with 100.
    const pid_t pid = ::fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (::getuid() == 0 &&
            (::chown(devicePath.c_str(), kNobody, kNobody) != 0 ||
             ::chmod(devicePath.c_str(), 0600) != 0 || ::setgroups(0, nullptr) != 0 ||
             ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    // The result is -1 for a failed fork, a failed wait, or a child that did not exit normally.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The exclusive flag outlives the descriptor on a pseudo-terminal, and stops every later open
// but root's unless it was cleared.
TEST(PseudoTerminalLine, UserOtherThanRootOpensTheLineTwiceInARow) {
    PtyPeer peer(false, RtuAnswer);
    const int status = RunAsUser(peer.DevicePath(), [&] {
        // Each run opens and closes a fresh port. A failure returns the number of the run whose
        // open was refused, and 0 means both opens succeeded.
        for (int run = 1; run <= 2; ++run) {
            PosixSerialPort port;
            if (port.Open(peer.DevicePath()) != 0) return run;
            port.Close();
        }
        return 0;
    });
    EXPECT_EQ(status, 0) << "run " << status << " failed (100: no user nobody)";
}

}  // namespace

}  // namespace vantaro
