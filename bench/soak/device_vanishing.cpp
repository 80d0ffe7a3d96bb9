#include "device_vanishing.h"

#include <chrono>
#include <string>
#include <system_error>

#include "base/format_text.h"
#include "comm/comm_engine.h"
#include "operate/run_param_monitor.h"

namespace vantaro::soak {

namespace {

// The first time early enough for a one-minute run, then every two and a half minutes.
constexpr auto kFirstVanishing = std::chrono::seconds(20);
constexpr auto kBetweenVanishings = std::chrono::seconds(150);
constexpr auto kAway = std::chrono::seconds(3);
// The monitor polls both drives five times a second: the tool finds the device gone at once.
constexpr auto kOffLineLimit = std::chrono::seconds(5);
// It tries the device every second.
constexpr auto kOnLineLimit = std::chrono::seconds(5);
// The monitored drives may be in a storm of faults: some of their replies come through.
constexpr auto kMonitorLimit = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(20);

// Whether any quantity of either monitored drive shows a value read afresh.
bool AnyFresh(const RunParamMonitor& monitor) {
    for (int slot = 0; slot < 2; ++slot) {
        for (int item = kMonitorNodeRows; item < monitor.RowCount(); ++item) {
            if (monitor.Reading(slot, item).Fresh()) return true;
        }
    }
    return false;
}

}  // namespace

DeviceVanishing::DeviceVanishing(sim::SimBus& bus, std::filesystem::path link, Figures& figures)
    : bus_(bus), link_(std::move(link)), figures_(figures) {}

DeviceVanishing::~DeviceVanishing() {
    Stop();
}

bool DeviceVanishing::Link() {
    // A new link renamed over the old one: the path never names nothing.
    std::filesystem::path fresh = link_;
    fresh += ".new";
    std::error_code error;
    std::filesystem::remove(fresh, error);
    std::filesystem::create_symlink(bus_.DevicePath(), fresh, error);
    if (!error) std::filesystem::rename(fresh, link_, error);
    return !error;
}

void DeviceVanishing::Start(AppContext& app) {
    app_ = &app;
    thread_ = std::thread([this] { Run(); });
}

void DeviceVanishing::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool DeviceVanishing::Stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
}

template <typename Condition>
bool DeviceVanishing::WaitFor(Condition holds, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    while (!holds()) {
        if (stop_ || std::chrono::steady_clock::now() >= until) return false;
        stopped_.wait_for(lock, kPoll);
    }
    return true;
}

void DeviceVanishing::Run() {
    auto next = std::chrono::steady_clock::now() + kFirstVanishing;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stopped_.wait_until(lock, next, [this] { return stop_; })) return;
        }
        VanishOnce();
        next = std::chrono::steady_clock::now() + kBetweenVanishings;
    }
}

void DeviceVanishing::VanishOnce() {
    CCommEngine& engine = app_->Engine();
    RunParamMonitor& monitor = app_->Monitor();
    // The device's node goes with it, as an unplugged adapter's does.
    bus_.Unplug();
    std::error_code gone;
    std::filesystem::remove(link_, gone);
    ++vanished_;
    if (!WaitFor([&] { return !engine.CommOpen(); }, kOffLineLimit)) {
        if (!Stopping()) figures_.Fail("the tool did not go off-line when its device vanished");
        // The line must come back all the same, or the rest of the soak stops.
    }
    WaitFor([] { return false; }, kAway);
    if (!engine.CommOpen() && AnyFresh(monitor))
        figures_.Fail("the monitor shows a value as read while the line is off-line");
    std::string error;
    if (bus_.Replug(error) != 0 || !Link()) {
        figures_.Fail("the simulated device cannot be plugged in again: " + error);
        return;
    }
    if (!WaitFor([&] { return engine.CommOpen(); }, kOnLineLimit)) {
        if (!Stopping()) figures_.Fail("the tool did not come back on-line by itself");
        return;
    }
    ++reconnected_;
    if (!WaitFor([&] { return AnyFresh(monitor); }, kMonitorLimit) && !Stopping()) {
        figures_.Fail("the monitor did not read again after the tool came back on-line");
    }
}

}  // namespace vantaro::soak
