// The request frame, the frame log and the reply checks shared by both framings.
#include "comm/frame_link.h"

#include <algorithm>
#include <cstdio>

#include "comm/ascii_link.h"
#include "comm/checksum.h"
#include "comm/result_codes.h"
#include "comm/rtu_link.h"

namespace vantaro {

namespace {
constexpr int kLogTextSize = 100;
constexpr int kAsciiChecksumQuietMs = 15;
constexpr int kAfterReplyQuietMs = 15;
}  // namespace

std::unique_ptr<FrameLink> MakeFrameLink(SerialPort& port, Clock& clock,
                                         const CommSettings& settings, const LinkReports& reports) {
    if (settings.ByteMode == kByteModeRtu) {
        return std::make_unique<RtuLink>(port, clock, settings, reports);
    }
    return std::make_unique<AsciiLink>(port, clock, settings, reports);
}

FrameLink::FrameLink(SerialPort& port, Clock& clock, const CommSettings& settings,
                     const LinkReports& reports)
    : port_(port), clock_(clock), settings_(settings), reports_(reports) {}

bool FrameLink::Listening() const {
    return settings_.WorkMode == kWorkModeListen;
}

bool FrameLink::Stopped() const {
    return reports_.stop != nullptr && reports_.stop->load();
}

int FrameLink::Baud() const {
    return BaudRate(settings_.BaudIndex);
}

int FrameLink::T35() const {
    return 38500 / Baud();
}

void FrameLink::CountNoReply() {
    if (reports_.noReply != nullptr) reports_.noReply->Count(request_.node);
}

void FrameLink::ResetNoReply() {
    if (reports_.noReply != nullptr && !Listening()) reports_.noReply->Reset(request_.node);
}

void FrameLink::VLog(bool success, const uint8_t* frame, int32_t length, const char* format,
                     va_list args) {
    if (reports_.log == nullptr) return;
    char text[kLogTextSize];
    std::vsnprintf(text, sizeof text, format, args);
    const bool listen = Listening();
    reports_.log(reports_.logOwner, text, frame, length, success ? 1 : 0,
                 listen ? kListenLogNode : request_.node,
                 listen ? kListenLogCategory : request_.category);
}

void FrameLink::LogSend(bool success, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLog(success, tx_, txLength_, format, args);
    va_end(args);
}

void FrameLink::LogReceive(bool success, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLog(success, rx_, rxLength_, format, args);
    va_end(args);
}

void FrameLink::Build(const Transaction& request) {
    request_ = request;
    tx_[0] = request.node;
    tx_[1] = request.function;
    tx_[2] = static_cast<uint8_t>(request.startRegister >> 8);
    tx_[3] = static_cast<uint8_t>(request.startRegister & 0xFF);
    if (request.function == 3) {
        tx_[4] = 0;
        tx_[5] = request.registerCount;
    } else {
        tx_[4] = static_cast<uint8_t>(request.value >> 8);
        tx_[5] = static_cast<uint8_t>(request.value & 0xFF);
    }
    txLength_ = 6;
    AppendChecksum();
}

int32_t FrameLink::Send() {
    if (!port_.IsOpen() || txLength_ == 0) return result::kInternal;
    port_.Purge();
    tx_[txLength_] = 0;
    return SendFrame();
}

int32_t FrameLink::Receive() {
    if (!port_.IsOpen()) return result::kInternal;
    std::fill(std::begin(rx_), std::end(rx_), 0);
    rxLength_ = 0;
    return ReceiveFrame();
}

int32_t FrameLink::Exchange(const Transaction& request) {
    Build(request);
    const int32_t sent = Send();
    if (sent != result::kOk) return sent;
    if (request.node == 0) {
        // Nobody answers a broadcast: the line is only kept quiet for t3.5 + 1.
        clock_.SleepMs(T35() + 1);
        return result::kOk;
    }
    return Receive();
}

uint16_t FrameLink::Register(int index) const {
    const int at = 3 + 2 * index;
    return static_cast<uint16_t>((rx_[at] << 8) | rx_[at + 1]);
}

uint16_t FrameLink::Echo() const {
    return static_cast<uint16_t>((rx_[4] << 8) | rx_[5]);
}

int32_t FrameLink::CheckReply(bool rtu, Clock::TimePoint quietFrom) {
    const int quiet = T35() + 1;
    const bool listen = Listening();
    if (!listen) {
        if (rx_[0] != request_.node) {
            LogReceive(false,
                       "ReciveData, reply workstation number [%d] is not same as the request [%d]",
                       rx_[0], request_.node);
            clock_.SleepMs(quiet);
            return result::kWrongAddress;
        }
        if (rx_[1] == (request_.function | 0x80)) {
            LogReceive(false, "ReciveData, command is[%d] ,return  error, error reason [%d]",
                       rx_[1], rx_[2]);
            clock_.SleepMs(quiet);
            // Only 1..0x7F are exception codes; anything else would pass for success or for one
            // of the engine's own codes.
            return (rx_[2] >= 1 && rx_[2] <= 0x7F) ? rx_[2] : result::kFormat;
        }
        if (rx_[1] != request_.function) {
            LogReceive(false, "ReciveData, reply command [%d] is not same as the request [%d]",
                       rx_[1], request_.function);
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
        const int data = request_.function == 3 ? 3 + 2 * request_.registerCount : 6;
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
        const int passed = ElapsedMs(quietFrom, clock_.Now());
        if (passed < quiet) clock_.SleepMs(quiet - passed);
        clock_.SleepMs(kAfterReplyQuietMs);
    }
    return result::kOk;
}

}  // namespace vantaro
