#pragma once

#include "comm/serial_port.h"

namespace vantaro {

// A termios device: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* or a pseudo-terminal.
class PosixSerialPort : public SerialPort {
  public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    int Open(const std::string& devicePath) override;
    std::optional<DeviceHolder> BusyHolder() const override { return busyHolder_; }
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }

    int SetWriteTimeouts(const WriteTimeouts& timeouts) override;
    int GetConfig(SerialConfig& config) override;
    int SetConfig(const SerialConfig& config) override;

    int Write(const uint8_t* bytes, size_t count) override;
    IoStatus WaitWritten(size_t count) override;
    IoStatus ReadByte(uint8_t& byte, int timeoutMs) override;
    IoStatus WaitForChar(int timeoutMs) override;
    void Purge() override;

    int LastError() const override { return lastError_; }
    // Also when the device's node has been removed, whatever the last error was.
    bool Gone() const override;

  private:
    IoStatus PollReadable(int timeoutMs);
    int Fail(int error);
    int FailOpen(const std::string& devicePath, int error);

    // What a non-blocking write could not hand over yet; WaitWritten finishes it.
    uint8_t pending_[1024] = {};
    size_t pendingCount_ = 0;
    int fd_ = -1;
    int lastError_ = 0;
    std::optional<DeviceHolder> busyHolder_;
    WriteTimeouts writeTimeouts_;
};

}  // namespace vantaro
