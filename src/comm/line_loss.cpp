// A line whose device went away: closed and said at once, and opened again by itself, with the
// same device and settings, while the person wants it on-line.
#include <mutex>

#include "base/format_text.h"
#include "base/ui.h"
#include "comm/comm_engine.h"

namespace vantaro {

LineState CCommEngine::State() const {
    if (commOpen_.load()) return LineState::Open;
    return wantOnline_.load() && lineGone_.load() ? LineState::Reopening : LineState::Closed;
}

void CCommEngine::SetLineHook(LineHook hook, void* owner) {
    std::lock_guard lock(hookLock_);
    lineHook_ = hook;
    lineOwner_ = owner;
}

void CCommEngine::CallLineHook(bool open) {
    std::lock_guard lock(hookLock_);
    if (lineHook_) lineHook_(lineOwner_, open);
}

// Posted: the communication thread never waits for a message box.
void CCommEngine::SayLineGone(const std::string& portLabel, int error) {
    Ui& ui = ui_;
    ui_.post([&ui, text = FormatText("串口[%s]的设备已经断开, 错误原因码为:0X%x, 已经离线, "
                                     "设备回来后自动重新在线",
                                     portLabel.c_str(), error)] { ui.message(text); });
}

void CCommEngine::CloseGoneLine(int32_t logCategory) {
    {
        std::lock_guard lock(portLock_);
        ClosePortLocked();
    }
    goneCategory_ = logCategory;
    lastReopen_ = clock_.Now();
    lineGone_.store(true);
    // Nothing can be sent any more: what waits to be sent ends now. Periodic tasks stay, so
    // that the monitor and the scopes carry on when the device is back.
    tasks_.CancelOneShot();
    CallLineHook(false);
}

bool CCommEngine::ReopenGoneLine() {
    if (!wantOnline_.load() || !lineGone_.load()) return false;
    const Clock::TimePoint now = clock_.Now();
    if (ElapsedMs(lastReopen_, now) < kReopenEveryMs) return false;
    lastReopen_ = now;
    std::string label;
    {
        std::lock_guard lock(portLock_);
        // The person's 在线 is opening it this moment.
        if (port_->IsOpen()) return false;
        // The device the line had, with the engine's copy of the settings it had.
        if (port_->Open(devicePath_) != 0) return false;
        label = PortLabelLocked();
    }
    if (ConfigurePort(true) != 0) return false;
    lineFresh_.store(true);
    lineGone_.store(false);
    commOpen_.store(true);
    // A 离线 that came while the line opened has the last word.
    if (!wantOnline_.load()) {
        Connect(0);
        return false;
    }
    {
        std::lock_guard lock(portLock_);
        // Kept with the failures, as the record of the failure that closed the line was: with
        // errors-only logging the log still says the line is back.
        if (reports_.log != nullptr) {
            reports_.log(reports_.logOwner,
                         FormatText("OpenPort, [%s] is back, on-line again", label.c_str()).c_str(),
                         nullptr, 0, 0, 0, goneCategory_);
        }
    }
    Ui& ui = ui_;
    ui_.post([&ui, text = FormatText("串口[%s]已经重新连接, 恢复在线", label.c_str())] {
        ui.status(text);
    });
    CallLineHook(true);
    return true;
}

}  // namespace vantaro
