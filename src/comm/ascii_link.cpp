// ASCII framing: ':' then two hexadecimal digits per byte, ended by CR LF.
#include "comm/ascii_link.h"

#include <algorithm>

#include "comm/checksum.h"
#include "comm/result_codes.h"

namespace vantaro {

namespace {

// The longest gap allowed after ':' between one valid character and the next; it is also the reply
// limit this framing reports.
constexpr int kCharLimitMs = 1000;

// Digits of either case count, and -1 tells the receiver that a character is not data, so it
// checks for CR or noise.
int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

void AsciiLink::AppendChecksum() {
    // The LRC of the six bytes tx_[0..5] becomes byte 6, so a frame is 7 bytes before it is
    // encoded: bytes that sum to 0x10 get 0xF0.
    tx_[6] = Lrc(tx_, 6);
    txLength_ = 7;
}

int AsciiLink::ReplyLimitMs() const {
    return kCharLimitMs;
}

int32_t AsciiLink::SendFrame() {
    struct Step {
        uint8_t ch;
        const char* writeFailure;
        const char* waitFailure;
    };
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Each character is written on its own and waited on before the next; it is counted as sent
    // only after the wait, and the first failure returns its code with that step's message.
    auto send = [this](const Step& step) -> int32_t {
        if (const int error = port_.Write(&step.ch, 1); error != 0) {
            LogSend(false, step.writeFailure, error);
            return result::kWriteCall;
        }
        if (port_.WaitWritten(1) != IoStatus::Ok) {
            LogSend(false, step.waitFailure, port_.LastError());
            return result::kWriteWait;
        }
        NoteSent(&step.ch, 1);
        return result::kOk;
    };

    if (int32_t r = send({':', "SendData,write ':' failure(ASCII), errReason[0x%x]",
                          "SendData, wait for write ':' result failure(ASCII), errReason[0x%x]"});
        r != result::kOk) {
        return r;
    }
    // Each byte becomes two upper-case digits, high nibble first: 0x3A goes out as '3' then 'A',
    // so a 7-byte frame is ':' plus 14 digits plus CR LF, 17 characters.
    for (int i = 0; i < txLength_; ++i) {
        for (const uint8_t digit : {kHex[tx_[i] >> 4], kHex[tx_[i] & 0x0F]}) {
            if (int32_t r =
                    send({digit, "SendData, writeFile failure(ASCII), errReason[0x%x]",
                          "SendData, wait for write result failure(ASCII), errReason[0x%x]"});
                r != result::kOk) {
                return r;
            }
        }
    }
    for (const uint8_t tail : {uint8_t{'\r'}, uint8_t{'\n'}}) {
        if (int32_t r = send({tail, "SendData,write tail failure(ASCII), errReason[0x%x]",
                              "SendData, wait write tail result failure(ASCII), errReason[0x%x]"});
            r != result::kOk) {
            return r;
        }
    }
    LogSend(true, "SendData, succeed(ASCII)");
    return result::kOk;
}

int32_t AsciiLink::ReceiveFrame() {
    uint8_t ch = 0;
    // Up to ':' only ':' counts; other characters are skipped for at most the limit.
    const Clock::TimePoint start = clock_.Now();
    const int firstLimit = FirstCharLimitMs();
    bool skipped = false;
    for (;;) {
        const int remaining = firstLimit - ElapsedMs(start, clock_.Now());
        // The limit ends the search with a format error only after some character other than ':'
        // came in; when nothing came, the Timeout branch below answers.
        if (skipped && remaining <= 0) {
            port_.Purge();
            LogReceive(false, "ReciveData, wait for ':', return error char [%d]", ch);
            return result::kFormat;
        }
        // A limit already passed gives a wait of zero and never a negative one.
        const IoStatus status = port_.ReadByte(ch, std::max(remaining, 0));
        if (status == IoStatus::ReadFailed) {
            LogReceive(false, "ReciveData(ASCII), read ':' failed, errReason[0x%x]",
                       port_.LastError());
            port_.Purge();
            return result::kReadCall;
        }
        if (status == IoStatus::WaitFailed) {
            LogReceive(false, "ReciveData, Wait for ':' return failure, errReason[0x%x]",
                       port_.LastError());
            port_.Purge();
            return result::kReadWait;
        }
        if (status == IoStatus::Timeout) {
            // Once noise was seen, a timeout goes back to the check above, so the result is a
            // format error rather than no reply.
            if (skipped) continue;
            // While listening, a timeout returns without purging, logging or counting a missed
            // reply.
            if (Listening()) return result::kTimeout;
            port_.Purge();
            LogReceive(false, "ReciveData, Wait for ':' return timeout");
            CountNoReply();
            return result::kTimeout;
        }
        if (Stopped()) return result::kStopped;
        if (ch == ':') break;
        skipped = true;
    }

    // A ':' is an answer, so the count of missed replies starts again.
    ResetNoReply();
    Clock::TimePoint lastValid = clock_.Now();
    bool highNibble = true;
    bool afterCr = false;
    uint8_t pending = 0;
    for (;;) {
        // The limit runs from the last valid digit or CR, not from ':', so a long frame passes as
        // long as its characters keep coming.
        const int remaining = kCharLimitMs - ElapsedMs(lastValid, clock_.Now());
        const IoStatus status = port_.ReadByte(ch, std::max(remaining, 0));
        if (status == IoStatus::ReadFailed) {
            LogReceive(false, "ReciveData(ASCII), read the %d word failed, errReason[0x%x]",
                       rxLength_, port_.LastError());
            port_.Purge();
            return result::kReadCall;
        }
        if (status == IoStatus::WaitFailed) {
            LogReceive(false, "ReciveData, Wait for ':' return failure, errReason[0x%x]",
                       port_.LastError());
            port_.Purge();
            return result::kReadWait;
        }
        if (status == IoStatus::Timeout) {
            port_.Purge();
            LogReceive(false, "ReciveData, Wait for [%d] word return timeout", rxLength_);
            return result::kTimeout;
        }
        if (Stopped()) return result::kStopped;
        const bool limitPassed = ElapsedMs(lastValid, clock_.Now()) >= kCharLimitMs;

        // After CR only LF ends the frame; anything else is skipped until a full limit has passed
        // since the CR, and then the frame fails.
        if (afterCr) {
            if (ch == '\n') break;
            if (limitPassed) {
                port_.Purge();
                LogReceive(false, "ReciveData, When received [0x0D] the following is not [0x0A]");
                return result::kFormat;
            }
            continue;
        }
        if (const int nibble = HexValue(ch); nibble >= 0) {
            lastValid = clock_.Now();
            // The check comes before each digit is stored, so rx_ never grows past
            // kFrameBufferSize, and even the high digit of one byte too many fails the frame.
            if (rxLength_ >= kFrameBufferSize) {
                port_.Purge();
                LogReceive(false,
                           "ReciveData(ASCII), have exceed max num [%d], but still have data [%d]",
                           kFrameBufferSize, ch);
                return result::kTooLong;
            }
            if (highNibble) {
                pending = static_cast<uint8_t>(nibble << 4);
            } else {
                // The second digit completes the byte: '1' then 'F' store 0x1F.
                rx_[rxLength_++] = static_cast<uint8_t>(pending + nibble);
            }
            highNibble = !highNibble;
        } else if (ch == '\r') {
            // A CR before any whole byte ends an empty frame, which is refused.
            if (rxLength_ == 0) {
                port_.Purge();
                LogReceive(false, "ReciveData, first char is end char[0x0D]");
                return result::kFormat;
            }
            // A CR after an odd number of digits would drop half a byte, so the frame is refused.
            if (!highNibble) {
                port_.Purge();
                LogReceive(false, "ReciveData, [0x0D] is not received in the begin of one byte");
                return result::kFormat;
            }
            lastValid = clock_.Now();
            afterCr = true;
        } else if (limitPassed) {
            port_.Purge();
            LogReceive(false, "ReciveData, after ':' have received illegal char [%d]", ch);
            return result::kFormat;
        }
    }
    // The end rule is noted only in fast mode; in both modes the decoded bytes go to CheckReply
    // with the time the frame ended.
    if (Fast()) endRule_ = "ended by CR LF";
    return CheckReply(false, clock_.Now());
}

}  // namespace vantaro
