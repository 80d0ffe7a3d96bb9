#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "comm/serial_port.h"

namespace vantaro {

// The indexes chosen in the communication settings dialog.
struct CommSettings {
    int32_t BaudIndex = 1;    // 0: 38400 ... 5: 1200
    int32_t PortIndex = 0;    // 0..3: COM1..COM4
    int32_t ParityIndex = 2;  // 0 none, 1 odd, 2 even
    int32_t ByteMode = 0;     // 0 RTU, 1 ASCII 7 bits, 2 ASCII 8 bits
    int32_t WorkMode = 0;     // 0 master, 1 listen
    int32_t EepromMode = 0;   // 0 store, 1 do not store
    int32_t EchoMode = 0;     // 0 off, 1 the adapter echoes what is sent: drop it first
    int32_t FastReply = 0;    // 0 off, 1 a reply ends once its expected length has come

    bool operator==(const CommSettings&) const = default;
};

inline constexpr int32_t kByteModeRtu = 0;
inline constexpr int32_t kWorkModeMaster = 0;
inline constexpr int32_t kWorkModeListen = 1;
inline constexpr int32_t kEepromDoNotStore = 1;
inline constexpr int32_t kEchoRemoved = 1;
inline constexpr int32_t kFastReplyOn = 1;
inline constexpr int kPortCount = 4;

int BaudRate(int32_t baudIndex);
const char* PortName(int32_t portIndex);
char ParityLetter(int32_t parityIndex);
int DataBits(int32_t byteMode);
int StopBits(int32_t parityIndex);

// Out-of-range indexes as the port configuration repairs them.
CommSettings RepairedForConfigure(CommSettings settings);

// "baud=%d parity=%c data=%d stop=%d" for already repaired settings.
std::string ControlText(const CommSettings& settings);
// Reads a control text into config; false when the text is malformed.
bool ParseControlText(const std::string& text, SerialConfig& config);

WriteTimeouts WriteTimeoutsFor(const CommSettings& settings);

// The settings the dialog last stored, shared by the user-interface thread (writer) and the
// communication thread (reader).
class SharedCommSettings {
  public:
    CommSettings Load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Store(const CommSettings& value) {
        std::lock_guard lock(mutex_);
        value_ = value;
    }

  private:
    mutable std::mutex mutex_;
    CommSettings value_;
};

}  // namespace vantaro
