#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "comm/comm_engine.h"
#include "window_thread.h"

namespace vantaro::soak {

// Watches the engine's communication and periodic threads and the window thread: each must
// move within ten seconds, or the soak ends at once with exit code 1, naming the thread.
class Watchdog {
  public:
    Watchdog(CCommEngine& engine, WindowThread& window) : engine_(engine), window_(window) {}
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Start();
    void Stop();

  private:
    void Run();

    CCommEngine& engine_;
    WindowThread& window_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

// The resident size of this process, from /proc/self/statm; 0 when it cannot be read.
uint64_t ResidentBytes();

}  // namespace vantaro::soak
