/*
 * Checks paths before files are read or written. LinkTarget follows symbolic links one hop at a
 * time, and OutputPathError uses it to judge the real file's name and folder; InputPathError
 * simply tries an open. Both return an errno value, which PathErrorMessage turns into the user's
 * text.
 */
#include "files/file_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "base/format_text.h"

namespace vantaro {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The slash is kept: "a/b.txt" gives "a/", and "b.txt" gives "".
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string LinkTarget(const std::string& path) {
    std::string current = path;
    std::vector<char> target(PATH_MAX);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        // Stops at the first path that is not a link or cannot be inspected, such as a missing
        // target, and returns that path as it is.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        // A length that fills the whole buffer may be cut short, so the walk stops there.
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
        const std::string next(target.data(), static_cast<size_t>(length));
        // A relative link resolves against the link's own folder: "/d/x" pointing to "y/z" gives
        // "/d/y/z".
        current = next.front() == '/' ? next : FolderOf(current) + next;
    }
    return current;
}

int OutputPathError(const std::string& path) {
    if (path.size() >= PATH_MAX) return ENAMETOOLONG;
    const std::string target = LinkTarget(path);
    const std::string name = target.substr(FolderOf(target).size());
    // A path ending in a slash leaves no name after its folder.
    if (name.empty()) return EISDIR;
    if (name.size() > NAME_MAX || target.size() >= PATH_MAX) return ENAMETOOLONG;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return EISDIR;
    } else if (errno != ENOENT) {
        return errno;
    }
    const std::string folder = FolderOf(target).empty() ? "." : FolderOf(target);
    if (::stat(folder.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    // Creating a file in the folder needs both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
    return 0;
}

int InputPathError(const std::string& path) {
    // Not blocking: a pipe by that name would hold the check up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

std::string PathErrorMessage(const char* what, int error) {
    return FormatText("%s, 错误原因码为[0X%X], 原因为[%s]", what, error, std::strerror(error));
}

}  // namespace vantaro
