#pragma once

#include <optional>
#include <string>

namespace vantaro {

// Where a whole-file write failed, with the system error code.
struct FileWriteError {
    enum Step { Create, Write, Replace } step;
    int error;
};

// Writes bytes as the whole new content of path: into a temporary file beside it, flushed to
// the disk, then renamed over it. A symbolic link is followed: the file it points to is
// replaced and the link kept. A failure at any step leaves an existing file as it was and
// removes the temporary one. Nothing on success.
std::optional<FileWriteError> WriteFileAtomically(const std::string& path,
                                                  const std::string& bytes);

}  // namespace vantaro
