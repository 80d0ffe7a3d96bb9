/*
 * Turns records into text: the local time of a record, its frame bytes in hex with hidden password
 * bytes as stars, and the tab-separated line that LogFile writes.
 */
#include "log/log_text.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "comm/password_frame.h"

namespace vantaro {

namespace {
bool HiddenByte(const LogRecord& record, int at) {
    return record.passwordHidden && at >= kPasswordFirstByte;
}
}  // namespace

void FormatLogTime(std::chrono::system_clock::time_point when, char (&out)[kLogTimeSize]) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // The milliseconds are the remainder below the whole second, e.g. 12.345 s since the epoch
    // gives 345.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch() %
                                                                          std::chrono::seconds(1))
                        .count();
    std::tm local{};
    localtime_r(&seconds, &local);
    // Bounded fields let the compiler see that the text fits.
    const auto field = [](int value, unsigned limit) {
        return static_cast<unsigned>(value) % limit;
    };
    std::snprintf(out, sizeof out, "%04u-%02u-%02u %02u:%02u:%02u %03u",
                  field(local.tm_year + 1900, 10000), field(local.tm_mon + 1, 100),
                  field(local.tm_mday, 100), field(local.tm_hour, 100), field(local.tm_min, 100),
                  field(local.tm_sec, 100), field(static_cast<int>(ms), 1000));
}

std::size_t FormatLogBytes(const LogRecord& record, char (&out)[kLogBytesTextSize]) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // At most 66 bytes are shown though a record keeps up to 102, so 66 times three characters
    // plus the terminator fill the 199-byte buffer exactly.
    const int shown = record.frameLength < static_cast<uint32_t>(kLogShownBytes)
                          ? static_cast<int>(record.frameLength)
                          : kLogShownBytes;
    std::size_t at = 0;
    for (int i = 0; i < shown; ++i) {
        if (HiddenByte(record, i)) {
            out[at++] = '*';
            out[at++] = '*';
        } else {
            out[at++] = kHex[record.frame[i] >> 4];
            out[at++] = kHex[record.frame[i] & 0xF];
        }
        // Every byte, the last included, is followed by a space: bytes 01 and 03 give "01 03 ".
        out[at++] = ' ';
    }
    out[at] = '\0';
    return at;
}

std::size_t FormatLogFileLine(const LogRecord& record, char (&out)[kLogFileLineSize]) {
    char bytes[kLogBytesTextSize];
    FormatLogBytes(record, bytes);
    // The precisions stop at each field's buffer; kLogFileLineSize leaves room for the longest
    // time, message and byte text, the four tabs and the line feed.
    const int written = std::snprintf(out, sizeof out, "%.*s\t\t%.*s\t\t%s\n", kLogTimeSize - 1,
                                      record.time, kLogMessageSize - 1, record.message, bytes);
    // A formatting error gives length 0, so Append then writes nothing.
    return written < 0 ? 0 : static_cast<std::size_t>(written);
}

}  // namespace vantaro
