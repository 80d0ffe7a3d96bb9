// The request frame, the frame log and the reply checks shared by both framings.
#include <algorithm>
#include <cstdio>

#include "comm/checksum.h"
#include "comm/comm_engine.h"
#include "comm/result_codes.h"

namespace {
constexpr int kLogTextSize = 100;
constexpr int kAsciiChecksumQuietMs = 15;
constexpr int kAfterReplyQuietMs = 15;
}  // namespace

// The hook and its owner are replaced together under the port lock, the lock SendData and
// ReciveData hold.
void CCommEngine::SetFrameLogHook(FrameLogHook hook, void* owner) {
    std::lock_guard lock(portLock_);
    logHook_ = hook;
    logOwner_ = owner;
}

bool CCommEngine::Listening() const {
    return settings_.WorkMode == kWorkModeListen;
}

// Integer division: 19200 baud gives 2 ms, 9600 gives 4, 1200 gives 32.
int CCommEngine::T35() const {
    return 38500 / BaudRate(settings_.BaudIndex);
}

int CCommEngine::InterByteLimit(int byteNumber) const {
    // Byte numbers 0, 14, 28 and so on get T35() + 1; at 9600 byte 14 allows 5 ms and byte 3
    // allows 32.
    if (byteNumber % 14 == 0) return T35() + 1;
    switch (BaudRate(settings_.BaudIndex)) {
        case 38400:
        case 19200:
            return 16;
        case 9600:
            return 32;
        case 4800:
            return 48;
        case 2400:
            return 96;
        default:
            return 160;
    }
}

// Counted against the current transaction's node; RunTransaction reports the node lost once the
// count reaches kNodeLostTimeouts.
void CCommEngine::CountNoReply() {
    noReply_[current_.node].fetch_add(1);
}

// Does nothing without a hook. The text is cut to 99 characters. In listen mode no request of ours
// is current, so the listen node and category are logged instead.
void CCommEngine::VLog(bool success, const uint8_t* frame, int32_t length, const char* format,
                       va_list args) {
    if (logHook_ == nullptr) return;
    char text[kLogTextSize];
    std::vsnprintf(text, sizeof text, format, args);
    const bool listen = Listening();
    logHook_(logOwner_, text, frame, length, success ? 1 : 0,
             listen ? kListenLogNode : current_.node,
             listen ? kListenLogCategory : current_.category);
}

void CCommEngine::LogSend(bool success, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLog(success, tx_, txLength_, format, args);
    va_end(args);
}

void CCommEngine::LogReceive(bool success, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLog(success, rx_, rxLength_, format, args);
    va_end(args);
}

// Node, function and register (high byte first). A read (function 3) then carries 0 and the
// register count; other functions carry the value's high and low bytes. RTU adds the CRC low byte
// first for 8 bytes; otherwise one LRC byte makes 7.
void CCommEngine::BuildFrame() {
    const Transaction& t = current_;
    tx_[0] = t.node;
    tx_[1] = t.function;
    tx_[2] = static_cast<uint8_t>(t.startRegister >> 8);
    tx_[3] = static_cast<uint8_t>(t.startRegister & 0xFF);
    if (t.function == 3) {
        tx_[4] = 0;
        tx_[5] = t.registerCount;
    } else {
        tx_[4] = static_cast<uint8_t>(t.value >> 8);
        tx_[5] = static_cast<uint8_t>(t.value & 0xFF);
    }
    if (settings_.ByteMode == kByteModeRtu) {
        const uint16_t crc = Crc16(tx_, 6);
        tx_[6] = static_cast<uint8_t>(crc & 0xFF);
        tx_[7] = static_cast<uint8_t>(crc >> 8);
        txLength_ = 8;
    } else {
        tx_[6] = Lrc(tx_, 6);
        txLength_ = 7;
    }
}

// Refused when the port is closed or no frame has been built. Leftover input is purged before
// sending, so an old reply is not taken for this one.
int32_t CCommEngine::SendData() {
    std::lock_guard lock(portLock_);
    if (!port_->IsOpen() || txLength_ == 0) return result::kInternal;
    port_->Purge();
    tx_[txLength_] = 0;
    return settings_.ByteMode == kByteModeRtu ? SendRtu() : SendAscii();
}

int32_t CCommEngine::ReciveData() {
    std::lock_guard lock(portLock_);
    if (!port_->IsOpen()) return result::kInternal;
    // Cleared so that bytes past a short reply read as zero, which CheckReply's length check keeps
    // from reaching callers.
    std::fill(std::begin(rx_), std::end(rx_), 0);
    rxLength_ = 0;
    return settings_.ByteMode == kByteModeRtu ? ReceiveRtu() : ReceiveAscii();
}

uint16_t CCommEngine::ReplyRegister(int index) const {
    // Register values start after node, function and byte count, two bytes each with the high byte
    // first; index 2 reads bytes 7 and 8.
    const int at = 3 + 2 * index;
    return static_cast<uint16_t>((rx_[at] << 8) | rx_[at + 1]);
}

uint16_t CCommEngine::ReplyEchoValue() const {
    return static_cast<uint16_t>((rx_[4] << 8) | rx_[5]);
}

// Checks run in order: address, exception, function (master only), checksum, then length (master
// only). Each failure logs and waits a quiet time before returning. Success waits until T35() + 1
// ms have passed since quietFrom, then 15 ms more.
int32_t CCommEngine::CheckReply(bool rtu, Clock::TimePoint quietFrom) {
    const int quiet = T35() + 1;
    const bool listen = Listening();
    if (!listen) {
        if (rx_[0] != current_.node) {
            LogReceive(false,
                       "ReciveData, reply workstation number [%d] is not same as the request [%d]",
                       rx_[0], current_.node);
            clock_.SleepMs(quiet);
            return result::kWrongAddress;
        }
        // An exception reply echoes the function with its high bit set; byte 2 holds the exception
        // code.
        if (rx_[1] == (current_.function | 0x80)) {
            LogReceive(false, "ReciveData, command is[%d] ,return  error, error reason [%d]",
                       rx_[1], rx_[2]);
            clock_.SleepMs(quiet);
            // Only 1..0x7F are exception codes; anything else would pass for success or for one
            // of the engine's own codes.
            return (rx_[2] >= 1 && rx_[2] <= 0x7F) ? rx_[2] : result::kFormat;
        }
        if (rx_[1] != current_.function) {
            LogReceive(false, "ReciveData, reply command [%d] is not same as the request [%d]",
                       rx_[1], current_.function);
            clock_.SleepMs(quiet);
            return result::kWrongFunction;
        }
    }
    if (rtu) {
        if (rxLength_ <= 2) {
            LogReceive(false, "ReciveData(RIU), Total Num is [%d], less than CRC number [2]",
                       rxLength_);
            clock_.SleepMs(quiet);
            return result::kChecksum;
        }
        // Compared low byte first, the order BuildFrame writes.
        const uint16_t crc = Crc16(rx_, static_cast<size_t>(rxLength_ - 2));
        if (rx_[rxLength_ - 2] != (crc & 0xFF) || rx_[rxLength_ - 1] != (crc >> 8)) {
            LogReceive(false, "ReciveData(RIU), CRC check should be [%d], not passed", crc);
            clock_.SleepMs(quiet);
            return result::kChecksum;
        }
    } else {
        if (rxLength_ <= 1) {
            LogReceive(false, "ReciveData(ASCII), Total Num is [%d], less than LRC number [1]",
                       rxLength_);
            clock_.SleepMs(kAsciiChecksumQuietMs);
            return result::kChecksum;
        }
        const uint8_t lrc = Lrc(rx_, static_cast<size_t>(rxLength_ - 1));
        if (rx_[rxLength_ - 1] != lrc) {
            LogReceive(false, "ReciveData(ASCII), LRC check should be [%d], not passed", lrc);
            clock_.SleepMs(kAsciiChecksumQuietMs);
            return result::kChecksum;
        }
    }
    if (!listen) {
        // Values are taken from fixed places: a reply too short to hold them all would hand
        // the checksum or zeros to the callers as register values.
        const int data = current_.function == 3 ? 3 + 2 * current_.registerCount : 6;
        // Reading 2 registers expects 3 + 4 + 2 = 9 bytes in RTU or 8 otherwise; a write expects 8
        // or 7.
        const int expected = data + (rtu ? 2 : 1);
        if (rxLength_ < expected) {
            LogReceive(false, "ReciveData, reply length [%d] is less than expected [%d]", rxLength_,
                       expected);
            clock_.SleepMs(quiet);
            return result::kTooShort;
        }
    }
    LogReceive(true, "ReciveData success");
    if (!listen) {
        // At 9600 baud the quiet time is 5 ms: 2 ms already passed means a 3 ms sleep, then 15 ms.
        const int passed = ElapsedMs(quietFrom, clock_.Now());
        if (passed < quiet) clock_.SleepMs(quiet - passed);
        clock_.SleepMs(kAfterReplyQuietMs);
    }
    return result::kOk;
}
