#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "log/log_record.h"

namespace vantaro {

// Where a new record went: its ring index, and the rows shown after it, or 0 when the list
// was full and the record replaced the oldest one.
struct LogStored {
    int32_t index = 0;
    int32_t rows = 0;
};

// The last 9999 records, oldest first, in a ring allocated once. The communication thread
// writes records in place; the user-interface thread reads, clears and pauses.
class LogRing {
  public:
    LogRing();

    // False while paused; the record is then dropped, not kept for later.
    bool Store(const char* time, const char* message, const uint8_t* frame, int32_t length,
               LogStored& where);

    bool Enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void Pause() { enabled_.store(false, std::memory_order_relaxed); }
    void Resume() { enabled_.store(true, std::memory_order_relaxed); }
    // Nothing is shown any more; the next record becomes row 0.
    void Clear();

    int32_t Count() const;
    // Copies of a record by list row or by ring index; false when there is none.
    bool RecordAtRow(int32_t row, LogRecord& out) const;
    bool RecordAt(int32_t index, LogRecord& out) const;

  private:
    mutable std::mutex lock_;
    std::unique_ptr<LogRecord[]> records_;
    int32_t start_ = 0;
    int32_t count_ = 0;
    std::atomic<bool> enabled_{true};
};

}  // namespace vantaro
