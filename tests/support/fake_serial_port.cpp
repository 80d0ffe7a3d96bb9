/*
 * An in-memory serial port for tests, driven by the manual clock. Feed queues incoming bytes with
 * delays, Write records what the code sends, and each ReadByte first lets the responder answer any
 * newly written request by queueing its reply. Reads consume delays by advancing the clock, so
 * timing depends only on the timeouts the code passes in. Unplug, FailOpen and FailSetConfig make
 * later calls fail with the given error, which LastError then reports.
 */
#include "fake_serial_port.h"

#include <cerrno>

namespace vantaro {

void FakeSerialPort::Feed(const std::vector<uint8_t>& bytes, int delayMs) {
    for (uint8_t b : bytes) {
        // Only the first byte carries the delay: Feed({1, 2, 3}, 50) queues delays 50, 0, 0.
        incoming_.push_back({b, delayMs});
        delayMs = 0;
    }
}

void FakeSerialPort::Feed(const std::string& text, int delayMs) {
    Feed(std::vector<uint8_t>(text.begin(), text.end()), delayMs);
}

int FakeSerialPort::Open(const std::string& devicePath) {
    ++openCalls_;
    // A refused Open still counts and leaves the port closed.
    if (openError_ != 0) return lastError_ = openError_;
    openedPath_ = devicePath;
    open_ = true;
    return 0;
}

int FakeSerialPort::SetWriteTimeouts(const WriteTimeouts&) {
    return open_ ? 0 : lastError_ = EBADF;
}

int FakeSerialPort::GetConfig(SerialConfig& config) {
    if (!open_) return lastError_ = EBADF;
    config = config_;
    return 0;
}

int FakeSerialPort::SetConfig(const SerialConfig& config) {
    // There is no open check here: a config is accepted on a closed port unless a failure was
    // scripted.
    if (setConfigError_ != 0) return lastError_ = setConfigError_;
    config_ = config;
    return 0;
}

int FakeSerialPort::Write(const uint8_t* bytes, size_t count) {
    if (unplugged_ != 0) return lastError_ = unplugged_;
    written_.insert(written_.end(), bytes, bytes + count);
    return 0;
}

IoStatus FakeSerialPort::WaitWritten(size_t) {
    if (unplugged_ == 0) return IoStatus::Ok;
    lastError_ = unplugged_;
    return IoStatus::WaitFailed;
}

void FakeSerialPort::AnswerWrittenRequest() {
    // answered_ marks how much of written_ has been answered, so only bytes written since the last
    // answer form the next request and each request is answered once.
    if (!responder_ || answered_ >= written_.size()) return;
    const std::vector<uint8_t> request(written_.begin() + static_cast<long>(answered_),
                                       written_.end());
    answered_ = written_.size();
    Feed(responder_(request));
}

IoStatus FakeSerialPort::ReadByte(uint8_t& byte, int timeoutMs) {
    readTimeouts_.push_back(timeoutMs);
    AnswerWrittenRequest();
    if (unplugged_ != 0) {
        lastError_ = unplugged_;
        return IoStatus::WaitFailed;
    }
    // A byte arrives only if its remaining delay fits the timeout; otherwise the whole timeout
    // passes and is taken off that delay: delay 30 with timeout 20 times out and leaves 10.
    if (incoming_.empty() || incoming_.front().delayMs > timeoutMs) {
        clock_.Advance(timeoutMs);
        if (!incoming_.empty()) incoming_.front().delayMs -= timeoutMs;
        return IoStatus::Timeout;
    }
    // On arrival the clock moves by the byte's delay only, not the full timeout.
    clock_.Advance(incoming_.front().delayMs);
    byte = incoming_.front().byte;
    incoming_.pop_front();
    return IoStatus::Ok;
}

IoStatus FakeSerialPort::WaitForChar(int timeoutMs) {
    if (unplugged_ != 0) {
        lastError_ = unplugged_;
        return IoStatus::WaitFailed;
    }
    // The responder is not called here, and a byte's delay is left as it was, even when the wait
    // times out and the clock moves.
    if (incoming_.empty() || incoming_.front().delayMs > timeoutMs) {
        clock_.Advance(timeoutMs);
        return IoStatus::Timeout;
    }
    return IoStatus::Ok;
}

// Fed bytes stand for a reply still to come, so a purge only counts.
void FakeSerialPort::Purge() {
    ++purges_;
}

}  // namespace vantaro
