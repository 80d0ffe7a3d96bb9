/*
 * Runs a child process that performs hold and then blocks until released. Two pipes order the
 * handshake: the child reports hold's outcome on ready, then waits on release, whose write end the
 * parent keeps until the destructor closes it and reaps the child.
 */
#include "holding_process.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantaro {

HoldingProcess::HoldingProcess(const char* name, const std::function<bool()>& hold) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        ::prctl(PR_SET_NAME, name);
        // A failed hold is reported too, so the parent's read does not wait for nothing.
        char held = hold() ? 1 : 0;
        (void)!::write(ready[1], &held, 1);
        // Until the parent closes its end.
        (void)!::read(release[0], &held, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = 0;
    // False when fork failed or the child's report is missing or 0.
    holds_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
}

HoldingProcess::~HoldingProcess() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

}  // namespace vantaro
