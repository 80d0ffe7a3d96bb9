#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/comm_engine.h"
#include "comm/frame_link.h"
#include "comm/no_reply_counts.h"
#include "fake_serial_port.h"
#include "manual_clock.h"
#include "scripted_ui.h"

namespace vantaro {

// One logged outcome, as the frame log hook saw it.
struct LoggedFrame {
    std::string text;
    std::vector<uint8_t> bytes;
    int32_t success;
    int32_t node;
    int32_t category;
};

// An engine on the in-memory line with a manual clock; every log sentence is kept.
class EngineOnFakeLine : public ::testing::Test {
  protected:
    void Open(const CommSettings& wanted = {});

    std::vector<std::string> LogTexts() const;
    const LoggedFrame& LastLog() const { return logs.back(); }

    ManualClock clock;
    ScriptedUi ui;
    SharedCommSettings settings;
    PortMap ports;
    FakeSerialPort* port = nullptr;
    std::unique_ptr<CCommEngine> engine;
    std::vector<LoggedFrame> logs;
};

// A link of the settings' framing on the in-memory line, with a manual clock; every log
// sentence is kept. Open again to start over with a new line.
class LinkOnFakeLine : public ::testing::Test {
  protected:
    void Open(const CommSettings& wanted = {});

    std::vector<std::string> LogTexts() const;
    const LoggedFrame& LastLog() const { return logs.back(); }

    ManualClock clock;
    std::unique_ptr<FakeSerialPort> line;
    FakeSerialPort* port = nullptr;
    NoReplyCounts noReply;
    std::atomic<bool> stop{false};
    ProbedNodes probed;
    std::unique_ptr<FrameLink> link;
    std::vector<LoggedFrame> logs;
};

// Appends the CRC (low byte first) to an RTU frame.
std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame);
// A read of count registers from start.
Transaction ReadOf(uint8_t node, uint16_t start, uint8_t count);
// ":" + uppercase hex of the bytes and their LRC + CR LF.
std::string AsciiFrame(const std::vector<uint8_t>& bytes);

}  // namespace vantaro
