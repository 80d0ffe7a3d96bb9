#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "comm/serial_port.h"
#include "manual_clock.h"

namespace vantaro {

// An in-memory line. Incoming bytes are queued with the delay after which each arrives;
// a read that waits longer than the next byte's delay gets it, otherwise it times out.
// Time passes on the manual clock only.
class FakeSerialPort : public SerialPort {
  public:
    explicit FakeSerialPort(ManualClock& clock) : clock_(clock) {}

    // Bytes that arrive one after the other, the first after delayMs.
    void Feed(const std::vector<uint8_t>& bytes, int delayMs = 0);
    void Feed(const std::string& text, int delayMs = 0);
    // A drive on the line: given each request written, returns its reply (empty: silent).
    using Responder = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& request)>;
    void Respond(Responder responder) { responder_ = std::move(responder); }
    // Every read and wait from now on fails, as with an unplugged adapter.
    void Unplug(int error) { unplugged_ = error; }
    void FailOpen(int error) { openError_ = error; }
    void FailSetConfig(int error) { setConfigError_ = error; }

    const std::vector<uint8_t>& Written() const { return written_; }
    const std::vector<int>& ReadTimeouts() const { return readTimeouts_; }
    const std::string& OpenedPath() const { return openedPath_; }
    // Every call of Open, refused ones too.
    int OpenCalls() const { return openCalls_; }
    const SerialConfig& Config() const { return config_; }
    int Purges() const { return purges_; }

    int Open(const std::string& devicePath) override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int SetWriteTimeouts(const WriteTimeouts& timeouts) override;
    int GetConfig(SerialConfig& config) override;
    int SetConfig(const SerialConfig& config) override;
    int Write(const uint8_t* bytes, size_t count) override;
    IoStatus WaitWritten(size_t count) override;
    IoStatus ReadByte(uint8_t& byte, int timeoutMs) override;
    IoStatus WaitForChar(int timeoutMs) override;
    void Purge() override;
    int LastError() const override { return lastError_; }

  private:
    struct Incoming {
        uint8_t byte;
        int delayMs;
    };

    void AnswerWrittenRequest();

    ManualClock& clock_;
    Responder responder_;
    size_t answered_ = 0;
    std::deque<Incoming> incoming_;
    std::vector<uint8_t> written_;
    std::vector<int> readTimeouts_;
    std::string openedPath_;
    SerialConfig config_;
    bool open_ = false;
    int unplugged_ = 0;
    int openError_ = 0;
    int openCalls_ = 0;
    int setConfigError_ = 0;
    int lastError_ = 0;
    int purges_ = 0;
};

}  // namespace vantaro
