#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/sim_line_options.h"

namespace vantaro::sim {

// The simulator's end of the line: the master side of a new pseudo-terminal pair, or a real
// serial device. Used by the bus thread only, once open.
class SimLine {
  public:
    SimLine() = default;
    ~SimLine();
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    // 0, or -1 with the reason in error.
    int Open(const SimLineOptions& options, std::string& error);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // The path the tool opens: the pseudo-terminal's slave side, or the device.
    const std::string& DevicePath() const { return devicePath_; }

    // Writes all bytes, at the baud rate when pace is set. False when the peer has gone or
    // stop was raised.
    bool Write(const std::vector<uint8_t>& bytes, bool pace, const std::atomic<bool>& stop);
    // Microseconds one character takes on the line: 11 bits.
    int CharacterMicros() const { return characterMicros_; }

  private:
    int OpenPseudoTerminal(std::string& error);
    int OpenDevice(const SimLineOptions& options, std::string& error);
    bool WaitWritable();

    int fd_ = -1;
    bool exclusive_ = false;  // a device, held with the exclusive flag
    std::string devicePath_;
    int characterMicros_ = 0;
};

}  // namespace vantaro::sim
