#pragma once

#include <string>

#include "log/log_record.h"

namespace vantaro {

// The text file that receives every new record while "日志存盘" is on.
class LogFile {
  public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates or empties the file; 0, or the system error code.
    int Create(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // One line per record; a failed write is not retried and does not stop the list.
    void Append(const LogRecord& record);

  private:
    int fd_ = -1;
};

}  // namespace vantaro
