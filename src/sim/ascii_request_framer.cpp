/*
 * Turns received characters into ASCII requests and encodes replies as ASCII lines. Take collects
 * hexadecimal digits between ':' and CR LF, carrying only inFrame_, afterCr_ and the digit list
 * from call to call. Finish then pairs the digits into bytes and checks the trailing LRC before
 * the frame becomes visible through Frame(). AsciiLineBytes goes the other way, hex-encoding a
 * frame followed by its LRC.
 */
#include "sim/ascii_request_framer.h"

#include "comm/checksum.h"

namespace vantaro::sim {

namespace {
// Two digits per byte, so a request carries at most 256 bytes.
constexpr size_t kMaxRequestDigits = 2 * 256;

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool AsciiRequestFramer::Take(uint8_t ch) {
    // In seven-bit mode the top bit is cleared before any comparison.
    if (sevenBits_) ch &= 0x7F;
    if (ch == ':') {
        // A new start abandons whatever came before it.
        inFrame_ = true;
        afterCr_ = false;
        digits_.clear();
        return false;
    }
    if (!inFrame_) return false;
    if (afterCr_) {
        inFrame_ = false;
        // Any character after CR ends the frame, and only LF completes it.
        return ch == '\n' && Finish();
    }
    if (ch == '\r') {
        afterCr_ = true;
        return false;
    }
    const int digit = HexDigit(ch);
    // A non-hexadecimal character or an overlong request drops the frame until the next ':'.
    if (digit < 0 || digits_.size() >= kMaxRequestDigits) {
        inFrame_ = false;
        return false;
    }
    digits_.push_back(static_cast<uint8_t>(digit));
    return false;
}

bool AsciiRequestFramer::Finish() {
    // Node, function and LRC at least, two digits each.
    if (digits_.size() % 2 != 0 || digits_.size() < 6) return false;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < digits_.size(); i += 2) {
        // The first digit is the high nibble, so digits 0x0A and 0x03 give the byte 0xA3.
        bytes.push_back(static_cast<uint8_t>((digits_[i] << 4) | digits_[i + 1]));
    }
    // The LRC covers every byte but the last, which must equal it.
    if (Lrc(bytes.data(), bytes.size() - 1) != bytes.back()) return false;
    bytes.pop_back();
    frame_ = std::move(bytes);
    return true;
}

std::vector<uint8_t> AsciiLineBytes(const std::vector<uint8_t>& frame, bool corruptChecksum) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::vector<uint8_t> line{':'};
    uint8_t lrc = Lrc(frame.data(), frame.size());
    // Adding one changes the LRC, so the master must reject the line.
    if (corruptChecksum) ++lrc;
    auto put = [&line](uint8_t byte) {
        line.push_back(static_cast<uint8_t>(kHex[byte >> 4]));
        line.push_back(static_cast<uint8_t>(kHex[byte & 0x0F]));
    };
    for (const uint8_t byte : frame)
        put(byte);
    put(lrc);
    line.push_back('\r');
    line.push_back('\n');
    return line;
}

}  // namespace vantaro::sim
