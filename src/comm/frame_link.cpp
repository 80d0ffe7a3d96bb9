// The request frame, the frame log and the reply checks shared by both framings.
#include "comm/frame_link.h"

#include <algorithm>
#include <cstdio>

#include "comm/ascii_link.h"
#include "comm/checksum.h"
#include "comm/password_frame.h"
#include "comm/result_codes.h"
#include "comm/rtu_link.h"

namespace vantaro {

namespace {
constexpr int kLogTextSize = 100;
constexpr int kAsciiChecksumQuietMs = 15;
constexpr int kAfterReplyQuietMs = 15;
// What a present drive may take between the end of a request and the first character of its
// reply, beyond the line time: drives answer within a few milliseconds; 50 leaves room for a
// slow one and for a loaded PC, and keeps a scan of 1..247 at 19200 under 20 s.
constexpr int kProbeTurnaroundMs = 50;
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

bool FrameLink::Fast() const {
    return settings_.FastReply == kFastReplyOn && !Listening();
}

int FrameLink::AnswerWithinMs(int replyBytes) const {
    const bool rtu = settings_.ByteMode == kByteModeRtu;
    // RTU sends the bytes; ASCII ':', two digits per byte, CR and LF.
    auto chars = [rtu](int bytes) { return rtu ? bytes : 3 + 2 * bytes; };
    const int bits = 1 + DataBits(settings_.ByteMode) + (settings_.ParityIndex != 0 ? 1 : 0) +
                     StopBits(settings_.ParityIndex);
    const int lineChars = chars(txLength_) + chars(replyBytes);
    return (lineChars * bits * 1000 + Baud() - 1) / Baud() + kProbeTurnaroundMs;
}

int FrameLink::FirstCharLimitMs() const {
    if (!Fast() || reports_.probed == nullptr || !reports_.probed->Test(request_.node)) {
        return ReplyLimitMs();
    }
    return AnswerWithinMs(ExpectedLength(settings_.ByteMode == kByteModeRtu));
}

int FrameLink::LateReplyQuietMs() const {
    if (!Fast()) return ReplyLimitMs();
    // The longest reply: 16 registers and the checksum.
    const int longest = 3 + 2 * kMaxRegistersPerRead + (settings_.ByteMode == kByteModeRtu ? 2 : 1);
    return AnswerWithinMs(longest);
}

bool FrameLink::WholeRtuReply() const {
    if (rxLength_ < 2) return false;
    const bool exception = rx_[1] == (request_.function | 0x80);
    return rxLength_ == (exception ? 5 : ExpectedLength(true)) && ChecksumHolds(true);
}

void FrameLink::CountNoReply() {
    if (reports_.noReply != nullptr) reports_.noReply->Count(request_.node);
}

void FrameLink::ResetNoReply() {
    if (reports_.noReply != nullptr && !Listening()) reports_.noReply->Reset(request_.node);
}

bool FrameLink::CarriesPassword() const {
    if (Listening()) return IsPasswordFrame(rx_, rxLength_);
    return request_.function == kFunctionWrite && request_.startRegister == reg::kPassword;
}

FrameLink::SentenceNumber FrameLink::Shown(int value) const {
    SentenceNumber shown;
    if (CarriesPassword()) {
        std::snprintf(shown.text, sizeof shown.text, "**");
    } else {
        std::snprintf(shown.text, sizeof shown.text, "%d", value);
    }
    return shown;
}

void FrameLink::VLog(bool success, const uint8_t* frame, int32_t length, const char* format,
                     va_list args) {
    if (reports_.log == nullptr) return;
    // No byte that depends on the password leaves the link, whatever the echo looks like; an
    // exception reply carries none and is logged as it came.
    uint8_t blanked[kFrameBufferSize];
    const bool exception = length > 1 && (frame[1] & 0x80) != 0;
    if (CarriesPassword() && !exception && length > kPasswordFirstByte &&
        length <= kFrameBufferSize) {
        std::copy(frame, frame + length, blanked);
        std::fill(blanked + kPasswordFirstByte, blanked + length, uint8_t{0});
        frame = blanked;
    }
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
    sentLength_ = 0;
    return SendFrame();
}

void FrameLink::NoteSent(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count && sentLength_ < static_cast<int32_t>(sizeof sent_); ++i)
        sent_[sentLength_++] = bytes[i];
}

// An adapter that echoes hands back every character sent before the drive's reply starts.
int32_t FrameLink::DropEcho() {
    for (int32_t i = 0; i < sentLength_; ++i) {
        uint8_t byte = 0;
        const IoStatus status = port_.ReadByte(byte, ReplyLimitMs());
        if (status == IoStatus::Timeout) {
            port_.Purge();
            LogReceive(false, "ReciveData, Wait for echo byte [%d] of [%d] return timeout", i + 1,
                       sentLength_);
            return result::kTimeout;
        }
        if (status != IoStatus::Ok) {
            LogReceive(false, "ReciveData, read echo byte [%d] failed, errReason[0x%x]", i + 1,
                       port_.LastError());
            port_.Purge();
            return status == IoStatus::ReadFailed ? result::kReadCall : result::kReadWait;
        }
        if (byte != sent_[i]) {
            port_.Purge();
            LogReceive(false, "ReciveData, echo byte [%d] is [%s], not the [%s] sent", i + 1,
                       Shown(byte).text, Shown(sent_[i]).text);
            return result::kFormat;
        }
    }
    return result::kOk;
}

// Whatever comes before the line has been quiet for the given time is the late end of an
// earlier exchange: it is read, logged and dropped.
void FrameLink::DropLateReply(int quietMs) {
    rxLength_ = 0;
    int dropped = 0;
    const Clock::TimePoint start = clock_.Now();
    uint8_t byte = 0;
    // A line that never goes quiet is left after a few limits; the reply checks still stand.
    while (ElapsedMs(start, clock_.Now()) < 4 * quietMs && !Stopped()) {
        if (port_.ReadByte(byte, quietMs) != IoStatus::Ok) break;
        if (rxLength_ < kFrameBufferSize) rx_[rxLength_++] = byte;
        ++dropped;
    }
    if (dropped > 0) {
        LogReceive(false, "ReciveData, dropped [%d] late bytes before the request to [%d]", dropped,
                   request_.node);
    }
    rxLength_ = 0;
}

int32_t FrameLink::Receive() {
    if (!port_.IsOpen()) return result::kInternal;
    std::fill(std::begin(rx_), std::end(rx_), 0);
    rxLength_ = 0;
    endRule_ = nullptr;
    return ReceiveFrame();
}

int32_t FrameLink::Exchange(const Transaction& request, bool quietFirst) {
    Build(request);
    const uint8_t node = request.node;
    const bool lateBefore = node != 0 && node < kNodeSlots && mayAnswerLate_.test(node);
    if ((quietFirst || lateBefore) && port_.IsOpen()) {
        // A whole reply limit; with the fast line, as long as a drive takes to answer the
        // longest reply, but for a drive that timed out, which keeps to no such turnaround.
        DropLateReply(lateBefore && timedOut_.test(node) ? ReplyLimitMs() : LateReplyQuietMs());
    }
    int32_t code = Send();
    if (code == result::kOk && settings_.EchoMode == kEchoRemoved) code = DropEcho();
    if (code == result::kOk && node == 0) {
        // Nobody answers a broadcast: the line is only kept quiet for t3.5 + 1.
        clock_.SleepMs(T35() + 1);
        return result::kOk;
    }
    if (code == result::kOk) code = Receive();
    // An exception reply is a whole answer; any other failure may leave bytes on their way.
    if (node != 0 && node < kNodeSlots) {
        mayAnswerLate_.set(node, code != result::kOk && (code < 1 || code > 0x7F));
        timedOut_.set(node, code == result::kTimeout);
    }
    return code;
}

uint16_t FrameLink::Register(int index) const {
    const int at = 3 + 2 * index;
    return static_cast<uint16_t>((rx_[at] << 8) | rx_[at + 1]);
}

uint16_t FrameLink::Echo() const {
    return static_cast<uint16_t>((rx_[4] << 8) | rx_[5]);
}

int FrameLink::ExpectedLength(bool rtu) const {
    const int data = request_.function == 3 ? 3 + 2 * request_.registerCount : 6;
    return data + (rtu ? 2 : 1);
}

bool FrameLink::ChecksumHolds(bool rtu) const {
    if (rtu) {
        if (rxLength_ <= 2) return false;
        const uint16_t crc = Crc16(rx_, static_cast<size_t>(rxLength_ - 2));
        return rx_[rxLength_ - 2] == (crc & 0xFF) && rx_[rxLength_ - 1] == (crc >> 8);
    }
    return rxLength_ > 1 && rx_[rxLength_ - 1] == Lrc(rx_, static_cast<size_t>(rxLength_ - 1));
}

// What came back starts with the request itself and is no good reply: the adapter's echo,
// alone or with the drive's answer glued to it.
bool FrameLink::IsRequestEcho(bool rtu) const {
    if (rxLength_ < txLength_ || !std::equal(tx_, tx_ + txLength_, rx_)) return false;
    return !(rxLength_ == ExpectedLength(rtu) && ChecksumHolds(rtu));
}

int32_t FrameLink::CheckAgainstRequest(bool rtu, int quietMs) {
    const bool read = request_.function == 3;
    // Values are taken from fixed places: a reply of another length, or another count, would
    // hand the checksum, zeros or another request's words to the callers as register values.
    const int expected = ExpectedLength(rtu);
    if (rxLength_ < expected) {
        LogReceive(false, "ReciveData, reply length [%d] is less than expected [%d]", rxLength_,
                   expected);
        clock_.SleepMs(quietMs);
        return result::kTooShort;
    }
    if (rxLength_ > expected) {
        LogReceive(false, "ReciveData, reply length [%d] is more than expected [%d]", rxLength_,
                   expected);
        clock_.SleepMs(quietMs);
        return result::kTooLong;
    }
    if (read && rx_[2] != 2 * request_.registerCount) {
        LogReceive(false, "ReciveData, reply byte count [%d] is not the [%d] requested", rx_[2],
                   2 * request_.registerCount);
        clock_.SleepMs(quietMs);
        return result::kFormat;
    }
    if (!read) {
        const int reg = rx_[2] << 8 | rx_[3];
        const int value = rx_[4] << 8 | rx_[5];
        if (reg != request_.startRegister || value != request_.value) {
            LogReceive(false,
                       "ReciveData, reply echo [0x%04X]=[%s] is not the request's [0x%04X]=[%s]",
                       reg, Shown(value).text, request_.startRegister, Shown(request_.value).text);
            clock_.SleepMs(quietMs);
            return result::kFormat;
        }
    }
    return result::kOk;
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
        if (IsRequestEcho(rtu)) {
            LogReceive(false,
                       "ReciveData, reply is the echo of the request, set [去除回显] for an "
                       "adapter that echoes");
            clock_.SleepMs(quiet);
            return result::kFormat;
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
            LogReceive(false, "ReciveData(RIU), CRC check should be [%s], not passed",
                       Shown(crc).text);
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
            LogReceive(false, "ReciveData(ASCII), LRC check should be [%s], not passed",
                       Shown(lrc).text);
            clock_.SleepMs(kAsciiChecksumQuietMs);
            return result::kChecksum;
        }
    }
    if (!listen) {
        if (const int32_t code = CheckAgainstRequest(rtu, quiet); code != result::kOk) {
            return code;
        }
    }
    if (endRule_ != nullptr) {
        LogReceive(true, "ReciveData success, %s", endRule_);
    } else {
        LogReceive(true, "ReciveData success");
    }
    if (!listen) {
        const int passed = ElapsedMs(quietFrom, clock_.Now());
        if (passed < quiet) clock_.SleepMs(quiet - passed);
        // The fast line keeps only t3.5 + 1 between a reply and the next request.
        if (!Fast()) clock_.SleepMs(kAfterReplyQuietMs);
    }
    return result::kOk;
}

}  // namespace vantaro
