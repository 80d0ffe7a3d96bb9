/*
 * Finds RTU requests in a sliding window of received bytes, and encodes replies as RTU bytes.
 * After each byte, Take tries every start offset and accepts a request whose length from its
 * function code ends exactly at the newest byte and whose CRC matches. OnSilence accepts the whole
 * buffer only for a function code of unknown length. A taken frame clears the buffer.
 */
#include "sim/rtu_request_framer.h"

#include "comm/checksum.h"

namespace vantaro::sim {

namespace {
// No request is longer: 7 header bytes, 246 data bytes and the CRC of function 16.
constexpr size_t kMaxRequestBytes = 256;

bool CrcMatches(const uint8_t* bytes, size_t length) {
    const uint16_t crc = Crc16(bytes, length - 2);
    // The low byte of the CRC comes first on the line.
    return bytes[length - 2] == (crc & 0xFF) && bytes[length - 1] == (crc >> 8);
}
}  // namespace

int RtuRequestFramer::ExpectedLength(size_t offset) const {
    if (buffer_.size() < offset + 2) return 0;
    switch (buffer_[offset + 1]) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
            return 8;
        case 15:
        case 16:
            // Functions 15 and 16 carry a byte count at offset 6: a count of 4 gives 9 + 4 = 13
            // bytes, that is 7 header bytes, 4 data bytes and 2 CRC bytes.
            return buffer_.size() < offset + 7 ? 0 : 9 + buffer_[offset + 6];
        default:
            return -1;
    }
}

bool RtuRequestFramer::Take(uint8_t ch) {
    buffer_.push_back(ch);
    // Only the newest 256 bytes are kept; the oldest one is dropped.
    if (buffer_.size() > kMaxRequestBytes) buffer_.erase(buffer_.begin());
    // A request needs at least node, function and a two-byte CRC. Example: a stray byte followed
    // by an 8-byte read request is found at offset 1 when the ninth byte arrives.
    for (size_t offset = 0; offset + 4 <= buffer_.size(); ++offset) {
        const int expected = ExpectedLength(offset);
        if (expected <= 0 || offset + static_cast<size_t>(expected) != buffer_.size()) continue;
        const auto first = buffer_.begin() + static_cast<long>(offset);
        if (!CrcMatches(buffer_.data() + offset, buffer_.size() - offset)) continue;
        frame_.assign(first, buffer_.end() - 2);
        buffer_.clear();
        return true;
    }
    return false;
}

bool RtuRequestFramer::OnSilence() {
    // A partial frame whose function code gives a known length is dropped, never taken.
    const bool taken = ExpectedLength(0) < 0 && AcceptWhole();
    buffer_.clear();
    return taken;
}

bool RtuRequestFramer::AcceptWhole() {
    if (buffer_.size() < 4 || !CrcMatches(buffer_.data(), buffer_.size())) return false;
    frame_.assign(buffer_.begin(), buffer_.end() - 2);
    return true;
}

std::vector<uint8_t> RtuLineBytes(const std::vector<uint8_t>& frame, bool corruptChecksum) {
    std::vector<uint8_t> bytes = frame;
    uint16_t crc = Crc16(frame.data(), frame.size());
    // Inverting all 16 bits guarantees a mismatch.
    if (corruptChecksum) crc ^= 0xFFFF;
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    return bytes;
}

}  // namespace vantaro::sim
