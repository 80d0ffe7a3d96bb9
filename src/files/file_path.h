#pragma once

#include <string>

namespace vantaro {

// The folder part of a path with its slash, or "" for a bare name in the working folder.
std::string FolderOf(const std::string& path);

// The file a path names once symbolic links are followed; the path itself when it is no link.
// A link whose target does not exist yet still leads to that target.
std::string LinkTarget(const std::string& path);

// 0 when a file can be written at path: its whole name is accepted by the system and its
// folder exists and takes new files; otherwise the system's error code.
int OutputPathError(const std::string& path);

// 0 when the file at path opens for reading; otherwise the system's error code.
int InputPathError(const std::string& path);

// "<what>, 错误原因码为[0X%X], 原因为[<the system's text>]".
std::string PathErrorMessage(const char* what, int error);

}  // namespace vantaro
