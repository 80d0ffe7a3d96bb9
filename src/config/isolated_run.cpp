/*
 * Runs a callback in a forked child and collects its text through a pipe. The child writes the
 * whole text and exits, while the parent reads until end of file or a deadline and then reaps the
 * child. Only a zero exit status together with end of file yields the text.
 */
#include "config/isolated_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace vantaro {

namespace {

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void RunChild(const std::function<bool(std::string&)>& work, int fd) {
    std::string out;
    const bool ok = work(out) && WriteAll(fd, out);
    // No exit handlers or destructors of the parent's objects run in the child.
    ::_exit(ok ? 0 : 1);
}

bool ChildSucceeded(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::optional<std::string> RunIsolated(const std::function<bool(std::string& out)>& work,
                                       int timeoutMs) {
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of any program started by exec.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        RunChild(work, pipeFds[1]);
    }
    ::close(pipeFds[1]);

    using Steady = std::chrono::steady_clock;
    const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    std::string text;
    char buffer[65536];
    // End of file can arrive only because the parent closed its own write end above, or read would
    // never return 0.
    bool ended = false;  // the child closed its end: it has written all it will
    while (!ended) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
        // The time left is truncated to whole milliseconds, so less than 1 ms ends the wait; with
        // timeoutMs 500 and 300 ms gone, poll waits at most 200.
        if (left.count() <= 0) break;
        pollfd readable{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) ended = true;
        text.append(buffer, static_cast<size_t>(n > 0 ? n : 0));
    }
    ::close(pipeFds[0]);
    // A child still running past the deadline is killed, so that the waitpid that follows does not
    // block.
    if (!ended) ::kill(pid, SIGKILL);
    if (!ChildSucceeded(pid) || !ended) return std::nullopt;
    return text;
}

}  // namespace vantaro
