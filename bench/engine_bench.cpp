// engine_bench: the time of a 16-register read through the engine against a drive that
// answers at once on a pseudo-terminal, set against the line's own floor for it; and the CPU
// an idle engine spends with 221 periodic tasks waiting on the time wheel.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "comm/comm_engine.h"
#include "comm/posix_serial_port.h"
#include "engine_fixture.h"
#include "pty_peer.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

using Steady = std::chrono::steady_clock;

struct Counter {
    std::mutex mutex;
    std::condition_variable cv;
    int done = 0;

    void OnReply(const Reply&) {
        std::lock_guard lock(mutex);
        ++done;
        cv.notify_all();
    }

    void WaitFor(int count) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return done >= count; });
    }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int Main(int argc, char** argv) {
    const int reads = argc > 1 ? std::atoi(argv[1]) : 100;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 5;

    PtyPeer peer(false, AnswerReadsWithAddresses);
    ScriptedUi ui;
    SharedCommSettings settings;  // 19200 baud, RTU
    PortMap ports;
    ports.Set(0, peer.DevicePath());
    SystemClock clock;
    CCommEngine engine(settings, ports, ui, std::make_unique<PosixSerialPort>(), clock);
    if (engine.Connect(1) != 0 || !engine.Start()) return 1;

    Counter counter;
    const Completion done = Bind<&Counter::OnReply>(counter);
    // Warm up once, then time reads one after the other.
    engine.AddTaskRange(TaskClass::Page, 1, 3, 0x1000, 16, done, 0);
    counter.WaitFor(16);
    const auto start = Steady::now();
    for (int i = 1; i <= reads; ++i) {
        engine.AddTaskRange(TaskClass::Page, 1, 3, 0x1000, 16, done, 0);
        counter.WaitFor(16 * (i + 1));
    }
    const double perRead =
        std::chrono::duration<double, std::milli>(Steady::now() - start).count() / reads;
    // The frame ends after the 16 ms inter-byte limit, the line then stays quiet for
    // t3.5 + 1 (3 ms at 19200) and 15 ms more.
    const double floor = 16 + 3 + 15;
    std::printf("16-register read at 19200 baud: %.2f ms per read over %d reads\n", perRead, reads);
    std::printf("floor (inter-byte limit + t3.5 + 1 + 15 ms): %.0f ms, ratio %.3f\n", floor,
                perRead / floor);

    // 200 monitor tasks and 21 scope tasks with long periods: after their first reads they
    // wait on the wheel, and the engine is idle but for its ticks.
    const int before = counter.done;
    for (int i = 0; i < 200; ++i) {
        engine.AddPeriodicTask(TaskClass::Monitor, 2 + i % 8, 3, 0x0100 + 2 * i, done, 600000);
    }
    for (int i = 0; i < 5; ++i) {
        engine.AddPeriodicTask(TaskClass::AnalogScope, 1, 3, 0x0300 + 2 * i, done, 600000);
    }
    for (int i = 0; i < 16; ++i) {
        engine.AddPeriodicTask(TaskClass::TerminalScope, 1, 3, 0x0400 + 2 * i, done, 600000);
    }
    counter.WaitFor(before + 221);
    const double cpu0 = CpuSeconds();
    const auto wall0 = Steady::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Steady::now() - wall0).count();
    std::printf(
        "idle engine with 221 periodic tasks on the wheel: %.3f%% of one core (%.4f s CPU "
        "in %.1f s)\n",
        100.0 * cpu / wall, cpu, wall);
    engine.Stop();
    return 0;
}

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
