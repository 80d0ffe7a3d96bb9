/*
 * Carries each engine outcome from the communication thread into the ring, and from there through
 * a posted task to the log file and the list view on the user-interface thread. Write filters by
 * module and pause state, OnRecordStored copies the record out, and ToggleLogFile with OpenLogFile
 * opens or closes the file that receives it.
 */
#include "log/frame_log.h"

#include <chrono>
#include <cstdio>

#include "base/ui.h"
#include "log/log_text.h"

namespace vantaro {

namespace {
constexpr const char* kLogFileFilter = "*.log|*.log||";
constexpr const char* kLogFileExtension = "log";
}  // namespace

void FrameLog::WriteLog(void* owner, const char* text, const uint8_t* frame, int32_t length,
                        int32_t success, int32_t /*node*/, int32_t category) {
    // Any nonzero success counts as a success.
    static_cast<FrameLog*>(owner)->Write(text, frame, length, success != 0, category);
}

void FrameLog::Write(const char* text, const uint8_t* frame, int32_t length, bool success,
                     int32_t module) {
    // Filtering before the time is formatted keeps paused or unwanted outcomes cheap; Store checks
    // the pause again under its lock.
    if (!ring_.Enabled() || !settings_.Records(module, success)) return;
    char time[kLogTimeSize];
    FormatLogTime(std::chrono::system_clock::now(), time);
    LogStored where;
    if (!ring_.Store(time, text, frame, length, where)) return;
    // Only the ring index and row count travel; the record itself is read back from the ring when
    // the task runs.
    ui_.post([this, where] { OnRecordStored(where.index, where.rows); });
}

void FrameLog::OnRecordStored(int32_t index, int32_t rows) {
    if (file_.IsOpen()) {
        LogRecord record;
        if (ring_.RecordAt(index, record)) file_.Append(record);
    }
    if (view_ != nullptr) view_->RecordStored(index, rows);
}

void FrameLog::ToggleLogFile() {
    if (file_.IsOpen()) {
        file_.Close();
        return;
    }
    const std::optional<std::string> chosen =
        ui_.saveFileName(kLogFileFilter, kLogFileExtension, path_);
    if (!chosen) return;
    const int error = OpenLogFile(*chosen);
    if (error == 0) return;
    char text[96];
    // The code is shown in hex, e.g. 13 as [0xD].
    std::snprintf(text, sizeof text, "创建日志文件失败, 失败原因为[0x%X]",
                  static_cast<unsigned>(error));
    ui_.message(text);
}

int FrameLog::OpenLogFile(const std::string& path) {
    // The path is kept before Create so that a success remembers it; a failure clears it again.
    path_ = path;
    const int error = file_.Create(path_);
    if (error != 0) path_.clear();
    return error;
}

}  // namespace vantaro
