/*
 * Keeps a background thread that checks every second whether the engine's communication and
 * periodic threads and the window thread are still moving, and reports the last of these as
 * stalled when its counter has stood still too long. Each second it posts an empty piece of work
 * to the window thread, then waits up to a second for Stop, then feeds each thread's counter to a
 * Watched record that notes when that counter last changed. A thread whose counter has not changed
 * for more than ten seconds makes the process print its name and exit at once with code 1.
 * ResidentBytes reads the process's resident memory size.
 */
#include "soak_watchdog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vantaro::soak {

namespace {

constexpr auto kLook = std::chrono::seconds(1);
constexpr auto kStallLimit = std::chrono::seconds(10);

// One watched thread: its count of work done and when that last moved.
struct Watched {
    const char* name;
    uint64_t last = 0;
    std::chrono::steady_clock::time_point moved = std::chrono::steady_clock::now();

    // Any change in the count restarts the clock. For example, a count that reads 40 at every look
    // for eleven seconds returns true, while 40 followed by 41 starts the ten seconds again.
    bool Stalled(uint64_t now) {
        const auto time = std::chrono::steady_clock::now();
        if (now != last) {
            last = now;
            moved = time;
        }
        return time - moved > kStallLimit;
    }
};

}  // namespace

Watchdog::~Watchdog() {
    Stop();
}

void Watchdog::Start() {
    thread_ = std::thread([this] { Run(); });
}

void Watchdog::Stop() {
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the mutex, so Run's wait cannot check it, miss it and then sleep
        // through the notify.
        stop_ = true;
    }
    stopped_.notify_all();
    // The joinable check lets the destructor call Stop a second time, and lets Stop run without a
    // Start, with no effect.
    if (thread_.joinable()) thread_.join();
}

void Watchdog::Run() {
    Watched comm{"communication"};
    Watched periodic{"periodic"};
    Watched window{"window"};
    for (;;) {
        // An idle window thread moves by running this.
        window_.Post([] {});
        {
            std::unique_lock lock(mutex_);
            // The predicate returns true as soon as stop_ holds, so Stop ends the loop without
            // waiting out the second.
            if (stopped_.wait_for(lock, kLook, [this] { return stop_; })) return;
        }
        for (auto [watched, count] :
             {std::pair{&comm, engine_.CommRounds()}, std::pair{&periodic, engine_.Ticks()},
              std::pair{&window, window_.Ran()}}) {
            if (!watched->Stalled(count)) continue;
            std::fprintf(
                stderr, "tool_soak: FAILED: the %s thread has not moved for %lld s: deadlock\n",
                watched->name,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::seconds>(kStallLimit).count()));
            std::fflush(nullptr);
            // _Exit skips destructors and atexit handlers, so a join on a deadlocked thread cannot
            // hang the exit. It does not flush streams, which is why the fflush comes just before
            // it.
            std::_Exit(1);
        }
    }
}

uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0;
    uint64_t resident = 0;
    if (!(statm >> size >> resident)) return 0;
    // The second field of statm is the resident size in pages. For example, 2560 pages times a
    // 4096-byte page gives 10 MiB.
    return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace vantaro::soak
