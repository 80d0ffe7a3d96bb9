/*
 * Acts as another program on the tool's line. Every three seconds a thread runs vantaro-cli to
 * read register 0x3016 of node 1 through the tool's device path. Each result is sorted by the
 * engine's on-line state, which is sampled just before and just after the run. An exit of 1 with
 * exactly the expected refusal text counts as refused. Anything else counts as tolerated if either
 * sample was off-line, and as a failure otherwise. Stop sets the flag, wakes the wait and joins,
 * and the destructor calls it.
 */
#include "second_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

namespace vantaro::soak {

namespace {

constexpr auto kBetweenTries = std::chrono::seconds(3);

struct CliRun {
    int status = -1;  // exit status; -1 when it did not start or did not exit
    std::string err;
};

// Runs vantaro-cli with its standard output thrown away; posix_spawn, since the soak's
// process has many threads.
CliRun RunCli(const std::vector<std::string>& args) {
    CliRun run;
    int err[2];
    // Both ends are close-on-exec. The dup2 onto standard error gives the child a descriptor
    // without that flag, so the child keeps only its stderr open on the pipe.
    if (::pipe2(err, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> words = args;
    // The program path is also argv[0]. posix_spawn uses it as given, with no PATH search.
    words.insert(words.begin(), VANTARO_CLI_PATH);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, VANTARO_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    if (spawned == 0) {
        char chunk[512];
        // All of stderr is drained before waitpid, so a child writing more than the pipe holds
        // cannot stall while the parent waits.
        for (ssize_t got; (got = ::read(err[0], chunk, sizeof chunk)) > 0;)
            run.err.append(chunk, static_cast<size_t>(got));
        int status = 0;
        // status stays -1 when the child was ended by a signal or the wait fails.
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    ::close(err[0]);
    return run;
}

}  // namespace

// The expected refusal is built once. It names the device path and this process's pid, because the
// CLI must name the tool as the holder.
SecondProgram::SecondProgram(CCommEngine& engine, std::string devicePath, Figures& figures)
    : engine_(engine),
      devicePath_(std::move(devicePath)),
      refusal_("串口[COM1(" + devicePath_ + ")]正被其他程序使用(tool_soak, 进程 " +
               std::to_string(::getpid()) + ")\n"),
      figures_(figures) {}

SecondProgram::~SecondProgram() {
    Stop();
}

void SecondProgram::Start() {
    thread_ = std::thread([this] { Run(); });
}

void SecondProgram::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SecondProgram::Run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Waits before each try, so the first run comes three seconds after Start. The wait
            // returns at once when Stop sets the flag.
            if (stopped_.wait_for(lock, kBetweenTries, [this] { return stop_; })) return;
        }
        TryOnce();
    }
}

void SecondProgram::TryOnce() {
    // The device may vanish while the CLI runs, so the state is sampled on both sides of the run.
    const bool onLineBefore = engine_.CommOpen();
    const CliRun run =
        RunCli({"read", "--device", devicePath_, "--node", "1", "--register", "0x3016"});
    const bool onLineAfter = engine_.CommOpen();
    ++tries_;
    // The comparison is byte for byte, trailing newline included. Any other text or exit code is
    // not a refusal.
    if (run.status == 1 && run.err == refusal_) {
        ++refused_;
    } else if (!onLineBefore || !onLineAfter) {
        ++whileOffLine_;
    } else {
        figures_.Fail("a second program on the line was not refused (exit " +
                      std::to_string(run.status) + "): " + run.err);
    }
}

}  // namespace vantaro::soak
