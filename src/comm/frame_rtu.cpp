// RTU framing: the frame's end is a silence longer than the inter-byte limit.
#include "comm/comm_engine.h"
#include "comm/result_codes.h"

namespace {
// The wait for the reply's first byte; once it arrives, each further byte has only the inter-byte
// limit, and a silence that long ends the frame.
constexpr int kFirstByteLimitMs = 500;
}

// Writes the request built with its CRC, then waits until the port reports it written; each
// failure is logged with the port's error code and returns its own result code.
int32_t CCommEngine::SendRtu() {
    if (const int error = port_->Write(tx_, static_cast<size_t>(txLength_)); error != 0) {
        LogSend(false, "SendData, writefile failure(RTU), errReason[0x%x]", error);
        return result::kWriteCall;
    }
    if (port_->WaitWritten(static_cast<size_t>(txLength_)) != IoStatus::Ok) {
        LogSend(false, "SendData, wait for write result failure(RTU), errReason[0x%x]",
                port_->LastError());
        return result::kWriteWait;
    }
    LogSend(true, "SendData, succeed(RTU)");
    return result::kOk;
}

int32_t CCommEngine::ReceiveRtu() {
    uint8_t byte = 0;
    switch (port_->ReadByte(byte, kFirstByteLimitMs)) {
        case IoStatus::ReadFailed:
            LogReceive(false, "ReciveData, read first byte failed, errReason[0x%x]",
                       port_->LastError());
            port_->Purge();
            return result::kReadCall;
        case IoStatus::WaitFailed:
            LogReceive(false, "ReciveData, Wait for first byte return failure, errReason[0x%x]",
                       port_->LastError());
            port_->Purge();
            return result::kReadWait;
        case IoStatus::Timeout:
            // Listening, a timeout only means no frame has come yet: nothing is purged, logged or
            // counted against a node.
            if (Listening()) return result::kTimeout;
            port_->Purge();
            LogReceive(false, "ReciveData, Wait for first byte return timeout");
            CountNoReply();
            return result::kTimeout;
        case IoStatus::Ok:
            break;
    }
    if (stop_.load()) return result::kStopped;
    rx_[0] = byte;
    rxLength_ = 1;
    // Any first byte counts as an answer, so the node's run of missed replies starts over.
    if (!Listening()) ResetNoReplyCount(current_.node);

    // Set before each read, so when the loop ends on a timeout it holds the moment the last byte
    // came; CheckReply counts the silence from there towards its t3.5 quiet.
    Clock::TimePoint readStart;
    for (;;) {
        byte = 0xFF;
        readStart = clock_.Now();
        const IoStatus status = port_->ReadByte(byte, InterByteLimit(rxLength_ + 1));
        if (status == IoStatus::Timeout) break;
        if (status == IoStatus::ReadFailed) {
            port_->Purge();
            LogReceive(false, "ReciveData, read %d byte failed, errReason[0x%x]", rxLength_,
                       port_->LastError());
            return result::kReadCall;
        }
        if (status == IoStatus::WaitFailed) {
            LogReceive(false, "ReciveData, Wait for %d byte return failure, errReason[0x%x]",
                       rxLength_, port_->LastError());
            port_->Purge();
            return result::kReadWait;
        }
        if (stop_.load()) return result::kStopped;
        // Checked before storing, so a frame whose bytes do not fit the receive buffer fails as
        // too long instead of being cut short.
        if (rxLength_ >= kFrameBufferSize) {
            port_->Purge();
            LogReceive(false, "ReciveData(RTU), have exceed max num [%d], but still have data [%d]",
                       kFrameBufferSize, static_cast<int8_t>(byte));
            return result::kTooLong;
        }
        rx_[rxLength_++] = byte;
    }
    port_->Purge();
    return CheckReply(true, readStart);
}
