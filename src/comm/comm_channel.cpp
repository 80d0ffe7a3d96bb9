// Opening, configuring and closing the serial line, and applying changed settings.
#include <cerrno>
#include <cstdio>

#include "base/ui.h"
#include "comm/comm_engine.h"

namespace vantaro {

namespace {
// The format takes the port label, then the error code; text longer than the 512-byte buffer is
// cut short by snprintf.
std::string Format(const char* format, const std::string& portLabel, int error) {
    char text[512];
    std::snprintf(text, sizeof text, format, portLabel.c_str(), error);
    return text;
}

// Names the program that holds the line, where it could be found.
std::string BusyText(const std::string& portLabel, const std::optional<DeviceHolder>& holder) {
    // With no holder known, the text ends after the port; otherwise it adds the program and
    // process id, or the process id alone when the program name is empty.
    std::string text = "串口[" + portLabel + "]正被其他程序使用";
    if (!holder) return text;
    const std::string process = "进程 " + std::to_string(holder->pid);
    return text + "(" + (holder->program.empty() ? process : holder->program + ", " + process) +
           ")";
}
}  // namespace

CCommEngine::CCommEngine(SharedCommSettings& settings, const PortMap& ports, Ui& ui,
                         std::unique_ptr<SerialPort> port, Clock& clock)
    : requested_(settings),
      ports_(ports),
      ui_(ui),
      port_(std::move(port)),
      clock_(clock),
      tasks_(clock) {
    // reports_ points at the engine's own no-reply and probe counters and stop flag, so every link
    // made from it by UseLink sees the same ones.
    reports_.noReply = &noReply_;
    reports_.probed = &probed_;
    reports_.stop = &stop_;
}

CCommEngine::~CCommEngine() {
    // Stop comes first, and only then is the port closed under the port lock.
    Stop();
    std::lock_guard lock(portLock_);
    ClosePortLocked();
}

CommSettings CCommEngine::EngineSettings() const {
    std::lock_guard lock(portLock_);
    return settings_;
}

void CCommEngine::SetFrameLogHook(FrameLogHook hook, void* owner) {
    std::lock_guard lock(portLock_);
    // The hook is kept in reports_, so links made later get it, and the link in use is given it
    // now.
    reports_.log = hook;
    reports_.logOwner = owner;
    if (link_) link_->SetReports(reports_);
}

// With the port lock held: the link that frames by the engine's current settings.
void CCommEngine::UseLink() {
    link_ = MakeFrameLink(*port_, clock_, settings_, reports_);
}

int CCommEngine::Connect(int on) {
    if (on) {
        // Connecting while already open does nothing and returns 0.
        if (commOpen_.load()) return 0;
        {
            std::lock_guard lock(portLock_);
            // The requested settings are copied under the port lock, so opening and configuring
            // work from one snapshot even if a new request comes in meanwhile.
            settings_ = requested_.Load();
            workMode_.store(settings_.WorkMode);
        }
        // On failure the open or configure step has already closed the port and shown its message,
        // and none of the flags below are set.
        if (OpenPort() != 0 || ConfigurePort() != 0) return -1;
        settingsChanged_.store(false);
        lineFresh_.store(true);
        lineGone_.store(false);
        wantOnline_.store(true);
        commOpen_.store(true);
        return 0;
    }
    // Before anything else: a device that comes back from now on is left closed.
    wantOnline_.store(false);
    if (!commOpen_.load()) return 0;
    // Queued tasks of every class are cancelled and the queue is woken before the port is closed.
    for (int c = 0; c < kTaskClassCount; ++c)
        tasks_.Cancel(TaskClassAt(c));
    tasks_.Wake();
    std::lock_guard lock(portLock_);
    ClosePortLocked();
    return 0;
}

int CCommEngine::ApplySettings() {
    // Only a flag is set here; ApplyChangedSettings does the work later, and the wake lets whoever
    // waits on the queue see it.
    settingsChanged_.store(true);
    tasks_.Wake();
    return 0;
}

std::string CCommEngine::PortLabelLocked() const {
    return std::string(PortName(settings_.PortIndex)) + "(" + devicePath_ + ")";
}

void CCommEngine::ClosePortLocked() {
    port_->Close();
    commOpen_.store(false);
}

int CCommEngine::OpenPort() {
    std::unique_lock lock(portLock_);
    // A port index out of range falls back to 0.
    if (settings_.PortIndex < 0 || settings_.PortIndex >= kPortCount) settings_.PortIndex = 0;
    devicePath_ = ports_.PathFor(settings_.PortIndex);
    // The driver's queue sizes have no counterpart on a termios device: opening is the step.
    const int error = port_->Open(devicePath_);
    if (error == 0) return 0;
    const std::string label = PortLabelLocked();
    // The holder is asked for before the port is closed, and the lock is released before the
    // message, so a message that waits on the user does not hold portLock_.
    const std::optional<DeviceHolder> holder = port_->BusyHolder();
    ClosePortLocked();
    lock.unlock();
    // EBUSY gets the text that names the holder; any other error gets the generic text with its
    // code.
    ui_.message(error == EBUSY ? BusyText(label, holder)
                               : Format("打开[%s]串口失败, 错误原因码为:0X%x", label, error));
    return -1;
}

// The caller holds portLock_ exactly once; it is released here, so ConfigurePort returns right
// after this call.
int CCommEngine::FailConfigure(const char* format, bool quiet) {
    // Called with the port lock held once; gives it up before the message box.
    const int error = port_->LastError();
    const std::string label = PortLabelLocked();
    ClosePortLocked();
    portLock_.unlock();
    // quiet stops only the message: the port is closed either way.
    if (!quiet) ui_.message(Format(format, label, error));
    return -1;
}

int CCommEngine::ConfigurePort(bool quiet) {
    // The lock is taken by hand, not by a guard, because each failure path releases it inside
    // FailConfigure.
    portLock_.lock();
    settings_ = RepairedForConfigure(settings_);
    if (port_->SetWriteTimeouts(WriteTimeoutsFor(settings_)) != 0) {
        return FailConfigure("设置串口的速率失败,串口为[%s],错误原因码为[%d]", quiet);
    }
    // A termios device reports every received character to poll(), so there is no event
    // mask to set.
    SerialConfig block;
    if (port_->GetConfig(block) != 0) {
        return FailConfigure("获取通讯参数失败,串口为[%s],错误原因码为[%d]", quiet);
    }
    // The settings are turned into control text and parsed into the config block, and a parse that
    // fails is reported like any failed setting.
    if (!ParseControlText(ControlText(settings_), block)) {
        return FailConfigure("根据通讯信息构造DCB,串口为[%s],错误原因码为[%d]", quiet);
    }
    if (port_->SetConfig(block) != 0) {
        return FailConfigure("根据DCB设置通讯参数失败,串口为[%s],错误原因码为[%d]", quiet);
    }
    // A new link is made only once the port has its settings, so framing always matches the line.
    UseLink();
    portLock_.unlock();
    return 0;
}

bool CCommEngine::ApplyChangedSettings() {
    // The flag is cleared first, so a change requested during this call sets it again and is
    // applied on the next pass.
    settingsChanged_.store(false);
    const CommSettings wanted = requested_.Load();
    CommSettings current;
    std::string currentPath;
    {
        std::lock_guard lock(portLock_);
        current = settings_;
        currentPath = devicePath_;
    }
    const bool workModeChanged = wanted.WorkMode != current.WorkMode;

    // Another device behind the same port name is another port too.
    if (wanted.PortIndex != current.PortIndex || ports_.PathFor(wanted.PortIndex) != currentPath) {
        {
            std::lock_guard lock(portLock_);
            ClosePortLocked();
            settings_ = wanted;
        }
        if (OpenPort() != 0 || ConfigurePort() != 0) return false;
        // A reopened line counts as fresh, as it does after Connect.
        lineFresh_.store(true);
        commOpen_.store(true);
    } else if (wanted.ByteMode == current.ByteMode && wanted.BaudIndex == current.BaudIndex &&
               wanted.ParityIndex == current.ParityIndex) {
        std::lock_guard lock(portLock_);
        settings_.WorkMode = wanted.WorkMode;
        settings_.EepromMode = wanted.EepromMode;
        settings_.EchoMode = wanted.EchoMode;
        settings_.FastReply = wanted.FastReply;
        UseLink();
    } else {
        {
            std::lock_guard lock(portLock_);
            settings_ = wanted;
        }
        if (ConfigurePort() != 0) return false;
    }
    workMode_.store(wanted.WorkMode);
    // The result tells whether the work mode changed: a change of baud alone configures the port
    // again and returns false.
    return workModeChanged;
}

}  // namespace vantaro
