/*
 * Writes log records to a file through a POSIX descriptor, where -1 means closed.
 */
#include "log/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "log/log_text.h"

namespace vantaro {

LogFile::~LogFile() {
    Close();
}

int LogFile::Create(const std::string& path) {
    // A file already open is closed even when the new one then fails to open.
    Close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ < 0 ? errno : 0;
}

void LogFile::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

void LogFile::Append(const LogRecord& record) {
    if (fd_ < 0) return;
    char line[kLogFileLineSize];
    const std::size_t length = FormatLogFileLine(record, line);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd_, line + written, length - written);
        // An interrupted write is retried; an error or a zero-byte write drops the rest of the
        // line.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace vantaro
