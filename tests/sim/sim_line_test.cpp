// The simulator's own end on a device: one program per line, as the tool's.
#include "sim/sim_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "comm/posix_serial_port.h"
#include "holding_process.h"
#include "pty_peer.h"

namespace vantaro::sim {

namespace {

std::vector<uint8_t> Silent(const std::vector<uint8_t>&) {
    return {};
}

TEST(SimLineOnADevice, IsRefusedWhileAnotherProgramHoldsIt) {
    // The peer answers nothing; only who holds the device matters here.
    PtyPeer peer(false, Silent);
    PosixSerialPort held;
    // A separate process opens the device and keeps it open, so the refusal must name that
    // process.
    HoldingProcess tool("vantaro", [&] { return held.Open(peer.DevicePath()) == 0; });
    ASSERT_TRUE(tool.Holds());
    SimLineOptions options;
    options.devicePath = peer.DevicePath();
    SimLine line;
    std::string error;
    // Open fails with -1, and the error text names the holder's program and process number.
    EXPECT_EQ(line.Open(options, error), -1);
    EXPECT_FALSE(line.IsOpen());
    EXPECT_EQ(error, peer.DevicePath() + " is in use by another program (vantaro, process " +
                         std::to_string(tool.Pid()) + ")");
}

TEST(SimLineOnADevice, HoldsItAgainstTheToolUntilClosed) {
    PtyPeer peer(false, Silent);
    SimLineOptions options;
    options.devicePath = peer.DevicePath();
    SimLine line;
    std::string error;
    ASSERT_EQ(line.Open(options, error), 0) << error;
    PosixSerialPort tool;
    // SimLine runs in this process, so the tool's open gets EBUSY and the reported holder is this
    // process's own id.
    EXPECT_EQ(tool.Open(peer.DevicePath()), EBUSY);
    ASSERT_TRUE(tool.BusyHolder().has_value());
    EXPECT_EQ(tool.BusyHolder()->pid, ::getpid());
    // Closing releases the device, and the same device then opens normally.
    line.Close();
    EXPECT_EQ(tool.Open(peer.DevicePath()), 0);
}

}  // namespace

}  // namespace vantaro::sim
