#pragma once

#include <atomic>
#include <bitset>
#include <cstdarg>
#include <cstdint>
#include <memory>

#include "comm/clock.h"
#include "comm/comm_settings.h"
#include "comm/frame_log_hook.h"
#include "comm/no_reply_counts.h"
#include "comm/probed_nodes.h"
#include "comm/serial_port.h"

namespace vantaro {

inline constexpr int kFrameBufferSize = 1000;
inline constexpr int kMaxRegistersPerRead = 16;

// One request: what the engine merged from its tasks, or what a caller asks for directly.
struct Transaction {
    uint8_t node = 0;
    uint8_t registerCount = 1;
    uint16_t startRegister = 0;
    uint8_t function = 3;
    uint16_t value = 0;    // functions 6 and 8
    int32_t category = 0;  // log category: the task class
};

// The data words of the last good reply, from their fixed places.
class ReplyWords {
  public:
    virtual ~ReplyWords() = default;
    // Register i of a function 3 reply.
    virtual uint16_t Register(int index) const = 0;
    // The echoed value of a function 6 or 8 reply.
    virtual uint16_t Echo() const = 0;
};

// Where a link reports besides its result; each may be absent.
struct LinkReports {
    FrameLogHook log = nullptr;
    void* logOwner = nullptr;
    NoReplyCounts* noReply = nullptr;
    const std::atomic<bool>* stop = nullptr;  // a receive that sees it set ends at once
    const ProbedNodes* probed = nullptr;
};

// One framing of Modbus on the serial line: it builds a request, sends it and takes the
// reply into its own buffers, checks the reply against the request, and logs every step.
// The line must be open and configured; the caller holds it for the whole exchange.
class FrameLink : public ReplyWords {
  public:
    // settings: the baud rate (timings) and the work mode (listen: no request to answer).
    FrameLink(SerialPort& port, Clock& clock, const CommSettings& settings,
              const LinkReports& reports);
    FrameLink(const FrameLink&) = delete;
    FrameLink& operator=(const FrameLink&) = delete;

    void SetReports(const LinkReports& reports) { reports_ = reports; }

    // The 6 bytes of the request and the framing's checksum, in the transmit buffer.
    void Build(const Transaction& request);
    // Writes the built request; 0 or a result code.
    int32_t Send();
    // Takes one reply (any frame in listen mode) and checks it; 0, an exception code or a
    // result code.
    int32_t Receive();
    // Build, send, and receive unless the request is a broadcast, which nobody answers. With
    // the echo removed, the adapter's echo of the request is read and dropped first. A request
    // to a node whose last exchange failed first waits for the line to go quiet, so that a
    // late answer to the failed one is never taken for its reply; quietFirst waits so for any
    // node (a line just opened may still carry the answer to another program's request).
    int32_t Exchange(const Transaction& request, bool quietFirst = false);

    uint16_t Register(int index) const override;
    uint16_t Echo() const override;

  protected:
    virtual void AppendChecksum() = 0;
    virtual int32_t SendFrame() = 0;
    virtual int32_t ReceiveFrame() = 0;
    // How long the framing waits for the start of a reply.
    virtual int ReplyLimitMs() const = 0;
    // The wait for the first character of this request's reply: the reply limit, or with the
    // fast line on, for a probed node, the line time of request and reply and a turnaround.
    int FirstCharLimitMs() const;
    // The line time of the request and a reply of replyBytes, and the drive's turnaround.
    int AnswerWithinMs(int replyBytes) const;
    // How long the line must stay quiet before a request that may meet a late reply.
    int LateReplyQuietMs() const;
    // The fast line: the reply ends as soon as it is whole (master mode only).
    bool Fast() const;
    // With the fast line on: the RTU reply in the buffer has its expected length and its CRC.
    bool WholeRtuReply() const;

    // The framing's send records each character it writes, for the echo check.
    void NoteSent(const uint8_t* bytes, size_t count);

    // The reply checks in their fixed order; quietFrom is when the last character came.
    int32_t CheckReply(bool rtu, Clock::TimePoint quietFrom);

    bool Listening() const;
    bool Stopped() const;
    int T35() const;
    int Baud() const;
    void CountNoReply();
    void ResetNoReply();

    void LogSend(bool success, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void LogReceive(bool success, const char* format, ...) __attribute__((format(printf, 3, 4)));

    SerialPort& port_;
    Clock& clock_;
    uint8_t tx_[kFrameBufferSize + 1] = {};
    int32_t txLength_ = 0;
    uint8_t rx_[kFrameBufferSize] = {};
    int32_t rxLength_ = 0;
    // With the fast line on, what ended the reply, for the frame log.
    const char* endRule_ = nullptr;

  private:
    void VLog(bool success, const uint8_t* frame, int32_t length, const char* format, va_list args)
        __attribute__((format(printf, 5, 0)));
    // The exchange carries the drive password: its request writes it or, listening, the frame
    // received does.
    bool CarriesPassword() const;
    // A number of a log sentence, as "**" in an exchange that carries the password: a checksum
    // or an echoed value computed from it gives the password away.
    struct SentenceNumber {
        char text[12];
    };
    SentenceNumber Shown(int value) const;
    int32_t DropEcho();
    // Reads and drops what comes until the line has been quiet for quietMs.
    void DropLateReply(int quietMs);
    // The reply's length, byte count and echo against the request (master mode, after the
    // checksum).
    int32_t CheckAgainstRequest(bool rtu, int quietMs);
    int ExpectedLength(bool rtu) const;
    bool ChecksumHolds(bool rtu) const;
    bool IsRequestEcho(bool rtu) const;

    CommSettings settings_;
    LinkReports reports_;
    Transaction request_;
    // The characters of the last request as they went on the line.
    uint8_t sent_[2 * kFrameBufferSize + 4] = {};
    int32_t sentLength_ = 0;
    // Nodes whose last exchange failed in a way that may leave bytes of theirs still to come.
    std::bitset<kNodeSlots> mayAnswerLate_;
    // Of those, the ones that had not begun to answer within the limit: they may begin at any
    // time after it.
    std::bitset<kNodeSlots> timedOut_;
};

// The link of the settings' byte mode: RTU, or ASCII for both ASCII modes.
std::unique_ptr<FrameLink> MakeFrameLink(SerialPort& port, Clock& clock,
                                         const CommSettings& settings,
                                         const LinkReports& reports = {});

}  // namespace vantaro
