#pragma once

#include <cstdint>
#include <string>

#include "log/log_file.h"
#include "log/log_ring.h"
#include "log/log_settings.h"

namespace vantaro {

class Ui;

// The list that shows the log; told on the user-interface thread about each new record.
class LogListView {
  public:
    virtual ~LogListView() = default;
    // rows is the number of rows shown after the record, or 0 when the record replaced the
    // oldest one of a full list.
    virtual void RecordStored(int32_t index, int32_t rows) = 0;
};

// The frame log: the engine hands every outcome to WriteLog on the communication thread; the
// record is kept in the ring and posted to the user-interface thread, which copies it to the
// log file and shows it. Posted work refers to this object, so it must outlive the
// user-interface loop that runs it.
class FrameLog {
  public:
    explicit FrameLog(Ui& ui) : ui_(ui) {}
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // The engine's FrameLogHook; owner is the FrameLog. The node is not kept.
    static void WriteLog(void* owner, const char* text, const uint8_t* frame, int32_t length,
                         int32_t success, int32_t node, int32_t category);
    void Write(const char* text, const uint8_t* frame, int32_t length, bool success,
               int32_t module);

    LogSettings& Settings() { return settings_; }
    const LogRing& Ring() const { return ring_; }

    // User-interface thread from here on.
    void SetListView(LogListView* view) { view_ = view; }
    // The posted notice of a new record.
    void OnRecordStored(int32_t index, int32_t rows);

    // The popup menu "日志操作".
    void Clear() { ring_.Clear(); }
    void Pause() { ring_.Pause(); }
    void Resume() { ring_.Resume(); }
    bool Enabled() const { return ring_.Enabled(); }

    // "日志存盘": closes the log file when one is open, else asks for one and opens it.
    void ToggleLogFile();
    // Creates or empties the file that receives every new record from now on; 0, or the
    // system error code (the file is then closed and the path cleared).
    int OpenLogFile(const std::string& path);
    bool LogFileActive() const { return file_.IsOpen(); }
    const std::string& LogFilePath() const { return path_; }

  private:
    Ui& ui_;
    LogSettings settings_;
    LogRing ring_;
    LogFile file_;
    std::string path_;
    LogListView* view_ = nullptr;
};

}  // namespace vantaro
