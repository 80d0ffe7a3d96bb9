#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "files/file_path.h"

namespace vantaro {

namespace {

int WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        written += static_cast<size_t>(n);
    }
    return 0;
}

// The folder's own entry is flushed too, so that the rename survives a power cut.
void FlushFolder(const std::string& path) {
    const std::string folder = FolderOf(path).empty() ? "." : FolderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The replaced file keeps its permissions; a new one gets those of a file created the
// ordinary way (the temporary file starts private).
mode_t ModeFor(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0)
            mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 0666 & ~mask;
}

}  // namespace

std::optional<FileWriteError> WriteFileAtomically(const std::string& named,
                                                  const std::string& bytes) {
    // A link stays a link: the file it points to is the one replaced.
    const std::string path = LinkTarget(named);
    // A short name, so that it fits even beside a target whose name takes NAME_MAX.
    std::string pattern = FolderOf(path) + ".vantaro-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return FileWriteError{FileWriteError::Create, errno};
    const std::string temporary(name.data());
    ::fchmod(fd, ModeFor(path));

    auto fail = [&](FileWriteError::Step step, int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return FileWriteError{step, error};
    };
    if (const int error = WriteAll(fd, bytes); error != 0) {
        return fail(FileWriteError::Write, error);
    }
    if (::fsync(fd) != 0) return fail(FileWriteError::Write, errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return FileWriteError{FileWriteError::Write, error};
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return FileWriteError{FileWriteError::Replace, error};
    }
    FlushFolder(path);
    return std::nullopt;
}

}  // namespace vantaro
