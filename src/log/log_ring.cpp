/*
 * Keeps the frame log in a fixed ring of 10000 records under one mutex: Store writes the next slot
 * in place and reports where, and readers get copies by list row or by ring index.
 */
#include "log/log_ring.h"

#include <algorithm>
#include <cstring>

#include "comm/password_frame.h"

namespace vantaro {

namespace {
// Copies at most size - 1 bytes, never cutting a UTF-8 character in half.
void CopyText(char* out, int size, const char* text) {
    std::size_t length = strnlen(text, static_cast<std::size_t>(size));
    if (length >= static_cast<std::size_t>(size)) {
        length = static_cast<std::size_t>(size - 1);
        // Steps back over continuation bytes (10xxxxxx), so the cut lands before a character's
        // first byte.
        while (length > 0 && (static_cast<uint8_t>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    // No terminator is written: the record was zeroed before the copy and at most size - 1 bytes
    // land.
    std::memcpy(out, text, length);
}
}  // namespace

LogRing::LogRing() : records_(std::make_unique<LogRecord[]>(kLogCapacity)) {}

bool LogRing::Store(const char* time, const char* message, const uint8_t* frame, int32_t length,
                    LogStored& where) {
    std::lock_guard lock(lock_);
    if (!Enabled()) return false;
    where.index = (start_ + count_) % kLogCapacity;
    if (count_ >= kLogMaxRows) {
        where.rows = 0;
        start_ = (start_ + 1) % kLogCapacity;
    } else {
        where.rows = ++count_;
    }
    LogRecord& record = records_[where.index];
    std::memset(&record, 0, sizeof record);
    CopyText(record.time, kLogTimeSize, time);
    CopyText(record.message, kLogMessageSize, message);
    // A negative length keeps no bytes; a longer frame keeps its first 102.
    const int32_t kept = std::clamp(length, 0, kLogFrameSize);
    if (kept > 0) std::memcpy(record.frame, frame, static_cast<std::size_t>(kept));
    record.frameLength = static_cast<uint32_t>(kept);
    if (IsPasswordFrame(frame, length)) {
        record.passwordHidden = true;
        if (kept > kPasswordFirstByte) {
            std::memset(record.frame + kPasswordFirstByte, 0,
                        static_cast<std::size_t>(kept - kPasswordFirstByte));
        }
    }
    return true;
}

void LogRing::Clear() {
    std::lock_guard lock(lock_);
    start_ = 0;
    count_ = 0;
}

int32_t LogRing::Count() const {
    std::lock_guard lock(lock_);
    return count_;
}

bool LogRing::RecordAtRow(int32_t row, LogRecord& out) const {
    std::lock_guard lock(lock_);
    if (row < 0 || row >= count_) return false;
    out = records_[(row + start_) % kLogCapacity];
    return true;
}

bool LogRing::RecordAt(int32_t index, LogRecord& out) const {
    if (index < 0 || index >= kLogCapacity) return false;
    std::lock_guard lock(lock_);
    out = records_[index];
    return true;
}

}  // namespace vantaro
