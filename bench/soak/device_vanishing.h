#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "shell/app_context.h"
#include "sim/sim_bus.h"
#include "soak_figures.h"

namespace vantaro::soak {

// The simulator's device goes away now and then, as an unplugged USB adapter does, and comes
// back as a new device behind the same path (the link the tool opens). Each time the tool must
// go off-line, come back on-line by itself and monitor again.
class DeviceVanishing {
  public:
    // link: the path the tool and the second program open, pointed at the bus's device.
    DeviceVanishing(sim::SimBus& bus, std::filesystem::path link, Figures& figures);
    ~DeviceVanishing();
    DeviceVanishing(const DeviceVanishing&) = delete;
    DeviceVanishing& operator=(const DeviceVanishing&) = delete;

    // Points the link at the bus's device now; false when it cannot be made.
    bool Link();
    // Makes the device vanish now and then under the tool's wiring, until Stop.
    void Start(AppContext& app);
    void Stop();

    long Vanished() const { return vanished_.load(); }
    long Reconnected() const { return reconnected_.load(); }

  private:
    void Run();
    void VanishOnce();
    // Waits until holds() or the stop or the time limit; true when it held.
    template <typename Condition>
    bool WaitFor(Condition holds, std::chrono::seconds limit);
    bool Stopping();

    AppContext* app_ = nullptr;
    sim::SimBus& bus_;
    const std::filesystem::path link_;
    Figures& figures_;
    std::atomic<long> vanished_{0};
    std::atomic<long> reconnected_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace vantaro::soak
