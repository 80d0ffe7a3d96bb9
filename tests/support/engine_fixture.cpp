/*
 * Test fixtures that put the communication engine, or a single frame link, on the in-memory serial
 * port with a manual clock, plus helpers that build Modbus frames. Both fixtures route the frame
 * log hook into Record, which appends each logged outcome to the fixture's logs through the opaque
 * owner pointer. Open clears that log and must run before the engine or link is used.
 */
#include "engine_fixture.h"

#include <cstdio>

#include "comm/checksum.h"

namespace vantaro {

namespace {
// owner is the &logs given when the hook was set; frame is copied for length bytes, so the
// caller's buffer need not outlive the call.
void Record(void* owner, const char* text, const uint8_t* frame, int32_t length, int32_t success,
            int32_t node, int32_t category) {
    static_cast<std::vector<LoggedFrame>*>(owner)->push_back(
        {text, std::vector<uint8_t>(frame, frame + length), success, node, category});
}

std::vector<std::string> Texts(const std::vector<LoggedFrame>& logs) {
    std::vector<std::string> texts;
    for (const LoggedFrame& log : logs)
        texts.push_back(log.text);
    return texts;
}

}  // namespace

void EngineOnFakeLine::Open(const CommSettings& wanted) {
    logs.clear();
    settings.Store(wanted);
    auto fake = std::make_unique<FakeSerialPort>(clock);
    // port keeps a raw view of the fake after the engine takes ownership, so tests can still feed
    // and inspect it.
    port = fake.get();
    engine = std::make_unique<CCommEngine>(settings, ports, ui, std::move(fake), clock);
    engine->SetFrameLogHook(Record, &logs);
    ASSERT_EQ(engine->Connect(1), 0);
}

std::vector<std::string> EngineOnFakeLine::LogTexts() const {
    return Texts(logs);
}

void LinkOnFakeLine::Open(const CommSettings& wanted) {
    logs.clear();
    line = std::make_unique<FakeSerialPort>(clock);
    port = line.get();
    ASSERT_EQ(port->Open("fake"), 0);
    // Here the fixture's line owns the port, and the link is handed the fixture's port, clock,
    // counters, stop flag and probed set, so those must outlive link.
    link = MakeFrameLink(*port, clock, wanted, {Record, &logs, &noReply, &stop, &probed});
}

std::vector<std::string> LinkOnFakeLine::LogTexts() const {
    return Texts(logs);
}

Transaction ReadOf(uint8_t node, uint16_t start, uint8_t count) {
    return {.node = node, .registerCount = count, .startRegister = start, .function = 3};
}

std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame) {
    // The CRC covers every byte of the frame; a CRC of 0x1234 appends 0x34, then 0x12.
    const uint16_t crc = Crc16(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

std::string AsciiFrame(const std::vector<uint8_t>& bytes) {
    std::string text = ":";
    char hex[3];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    // The LRC is taken over the raw bytes, not their hex text, and appended as two more hex
    // digits.
    std::snprintf(hex, sizeof hex, "%02X", Lrc(bytes.data(), bytes.size()));
    return text + hex + "\r\n";
}

}  // namespace vantaro
