#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vantaro {

// Runs work in a child process and hands back what it wrote to its text. Nothing when work
// returns false, when the child dies (a crash in a library it called, say), or when it runs
// past timeoutMs, after which it is killed. Call it before any thread of the caller holds a
// lock the child would need.
std::optional<std::string> RunIsolated(const std::function<bool(std::string& out)>& work,
                                       int timeoutMs);

}  // namespace vantaro
