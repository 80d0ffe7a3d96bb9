#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/device_holder.h"

namespace vantaro {

// Line settings as a device control block carries them.
struct SerialConfig {
    int baud = 19200;
    char parity = 'E';  // 'N', 'O' or 'E'
    int dataBits = 8;
    int stopBits = 1;
};

// Write time-outs in milliseconds: a write of n bytes may take multiplier * n + constant.
// Read time-outs are given per read, so only the write side is kept here.
struct WriteTimeouts {
    int multiplierMs = 1000;
    int constantMs = 1000;
};

// Outcome of a wait on the line. On the failures SerialPort::LastError() holds errno.
enum class IoStatus { Ok, Timeout, WaitFailed, ReadFailed };

// The system error codes of a line whose device has gone away: a hang-up reads as EIO, an
// adapter pulled out as ENXIO or ENODEV. Anything else (a time-out, EAGAIN, EINTR) leaves the
// device in place.
inline bool MeansDeviceGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

// The one serial line. Every failing call leaves the system error code in LastError().
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // 0, or the system error code; the port stays closed on failure. EBUSY: another program
    // holds the device.
    virtual int Open(const std::string& devicePath) = 0;
    // After an Open refused with EBUSY: the program that holds the device, when it was found.
    virtual std::optional<DeviceHolder> BusyHolder() const { return std::nullopt; }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual int SetWriteTimeouts(const WriteTimeouts& timeouts) = 0;
    virtual int GetConfig(SerialConfig& config) = 0;
    virtual int SetConfig(const SerialConfig& config) = 0;

    // Starts writing all bytes; 0 or the system error code.
    virtual int Write(const uint8_t* bytes, size_t count) = 0;
    // Waits until what was written has left, within the write time-outs.
    virtual IoStatus WaitWritten(size_t count) = 0;
    // Reads one byte, waiting up to timeoutMs for it.
    virtual IoStatus ReadByte(uint8_t& byte, int timeoutMs) = 0;
    // Waits up to timeoutMs for a received character without taking it.
    virtual IoStatus WaitForChar(int timeoutMs) = 0;
    // Drops everything pending in both directions.
    virtual void Purge() = 0;

    virtual int LastError() const = 0;
    // After a failed read, write or wait: the device itself has gone (unplugged, its peer
    // closed), not just a drive that did not answer.
    virtual bool Gone() const { return MeansDeviceGone(LastError()); }
};

}  // namespace vantaro
