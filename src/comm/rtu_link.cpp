// RTU framing: the frame's end is a silence longer than the inter-byte limit, or with the fast
// line on, the reply's expected length with its CRC.
#include "comm/rtu_link.h"

#include "comm/checksum.h"
#include "comm/result_codes.h"

namespace vantaro {

namespace {
// The longest wait for the first byte of a reply; ReplyLimitMs returns it whatever the baud rate.
constexpr int kFirstByteLimitMs = 500;
}  // namespace

void RtuLink::AppendChecksum() {
    // The CRC covers the first six bytes of tx_, so every request sent here is six bytes plus CRC;
    // the low byte goes at index 6 and the high byte at 7, giving a frame length of 8.
    const uint16_t crc = Crc16(tx_, 6);
    tx_[6] = static_cast<uint8_t>(crc & 0xFF);
    tx_[7] = static_cast<uint8_t>(crc >> 8);
    txLength_ = 8;
}

int RtuLink::ReplyLimitMs() const {
    return kFirstByteLimitMs;
}

// byteNumber is the 1-based position of the awaited byte (rxLength_ + 1). Every 14th position (14,
// 28, ...) waits T35() + 1 ms instead of the baud table, and any rate not listed falls to 160 ms.
int RtuLink::InterByteLimit(int byteNumber) const {
    if (byteNumber % 14 == 0) return T35() + 1;
    switch (Baud()) {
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

int32_t RtuLink::SendFrame() {
    // Write only starts the transfer; WaitWritten then waits for it to leave, and each step's
    // failure has its own result code. NoteSent runs only after both succeed.
    if (const int error = port_.Write(tx_, static_cast<size_t>(txLength_)); error != 0) {
        LogSend(false, "SendData, writefile failure(RTU), errReason[0x%x]", error);
        return result::kWriteCall;
    }
    if (port_.WaitWritten(static_cast<size_t>(txLength_)) != IoStatus::Ok) {
        LogSend(false, "SendData, wait for write result failure(RTU), errReason[0x%x]",
                port_.LastError());
        return result::kWriteWait;
    }
    NoteSent(tx_, static_cast<size_t>(txLength_));
    LogSend(true, "SendData, succeed(RTU)");
    return result::kOk;
}

int32_t RtuLink::ReceiveFrame() {
    uint8_t byte = 0;
    switch (port_.ReadByte(byte, FirstCharLimitMs())) {
        case IoStatus::ReadFailed:
            LogReceive(false, "ReciveData, read first byte failed, errReason[0x%x]",
                       port_.LastError());
            port_.Purge();
            return result::kReadCall;
        case IoStatus::WaitFailed:
            LogReceive(false, "ReciveData, Wait for first byte return failure, errReason[0x%x]",
                       port_.LastError());
            port_.Purge();
            return result::kReadWait;
        case IoStatus::Timeout:
            // While only listening, a silent line is normal: the port is not purged and no missed
            // reply is counted.
            if (Listening()) return result::kTimeout;
            port_.Purge();
            LogReceive(false, "ReciveData, Wait for first byte return timeout");
            CountNoReply();
            return result::kTimeout;
        case IoStatus::Ok:
            break;
    }
    // Stopped is checked after a byte arrives and before it is stored, here and inside the loop.
    if (Stopped()) return result::kStopped;
    rx_[0] = byte;
    rxLength_ = 1;
    // Any first byte counts as an answer, so the no-reply count starts over before the frame is
    // checked.
    ResetNoReply();

    const bool fast = Fast();
    // Silence is the default end rule; it becomes "ended by its length" only if the T3.5 wait
    // after a whole reply times out.
    if (fast) endRule_ = "ended by silence";
    // A byte within t3.5 after a whole reply makes it over-long; it is read to its end.
    int32_t overLong = 0;
    Clock::TimePoint readStart;
    for (;;) {
        // whole is re-evaluated before each byte, but only while fast is on and no extra byte has
        // come; after one has, every later wait uses the inter-byte limit until a silence ends the
        // frame.
        const bool whole = fast && overLong == 0 && WholeRtuReply();
        byte = 0xFF;
        readStart = clock_.Now();
        const IoStatus status = port_.ReadByte(byte, whole ? T35() : InterByteLimit(rxLength_ + 1));
        if (status == IoStatus::Timeout) {
            if (whole) endRule_ = "ended by its length";
            break;
        }
        if (status == IoStatus::ReadFailed) {
            port_.Purge();
            LogReceive(false, "ReciveData, read %d byte failed, errReason[0x%x]", rxLength_,
                       port_.LastError());
            return result::kReadCall;
        }
        if (status == IoStatus::WaitFailed) {
            LogReceive(false, "ReciveData, Wait for %d byte return failure, errReason[0x%x]",
                       rxLength_, port_.LastError());
            port_.Purge();
            return result::kReadWait;
        }
        if (Stopped()) return result::kStopped;
        // overLong keeps the reply's length when the extra byte came. For example, an 8-byte reply
        // followed by 3 more bytes leaves rxLength_ at 11, and the log reports 3 bytes after 8.
        if (whole) overLong = rxLength_;
        // Checked before storing: rxLength_ equal to the buffer size means this byte does not fit,
        // so the frame is dropped as too long.
        if (rxLength_ >= kFrameBufferSize) {
            port_.Purge();
            LogReceive(false, "ReciveData(RTU), have exceed max num [%d], but still have data [%d]",
                       kFrameBufferSize, static_cast<int8_t>(byte));
            return result::kTooLong;
        }
        rx_[rxLength_++] = byte;
    }
    port_.Purge();
    if (overLong > 0) {
        LogReceive(false,
                   "ReciveData(RTU), [%d] more bytes came within t3.5 after the reply of [%d]",
                   rxLength_ - overLong, overLong);
        // Returns only after a silence longer than T3.5 has passed, so the next request does not
        // start while the extra bytes are still arriving.
        clock_.SleepMs(T35() + 1);
        return result::kTooLong;
    }
    // readStart is when the last wait began, that is, the start of the silence that ended the
    // frame.
    return CheckReply(true, readStart);
}

}  // namespace vantaro
