/*
 * Starts a program in a child process with its standard output on a pipe, reads only the first
 * line it prints, and keeps the first word there that begins with "/dev/" as the device path. The
 * destructor sends SIGTERM to a started child and waits for it.
 */
#include "sim_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantaro {

SimProcess::~SimProcess() {
    // pid_ stays -1 when Start was never called or the spawn failed, so there is nothing to end.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

bool SimProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child closes its copy of the read end and keeps only the write end as its standard
    // output.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        pid_ = -1;
        ::close(out[0]);
        return false;
    }
    char c;
    // Reads one byte at a time and stops at the first newline. Nothing past that newline is taken
    // from the pipe.
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        device_ += c;
    // The rest of its output is not read: it says nothing more while it serves.
    ::close(out[0]);
    const size_t path = device_.find("/dev/");
    if (path == std::string::npos) return false;
    // From "serving /dev/pts/5 at 19200" this keeps "/dev/pts/5". With no space after the path,
    // npos minus path is very large, so substr keeps everything to the end.
    device_ = device_.substr(path, device_.find(' ', path) - path);
    return true;
}

}  // namespace vantaro
