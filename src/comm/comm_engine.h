#pragma once

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>

#include "comm/clock.h"
#include "comm/comm_settings.h"
#include "comm/frame_log_hook.h"
#include "comm/port_map.h"
#include "comm/serial_port.h"

class Ui;

inline constexpr int kNodeSlots = 248;  // addresses 0..247
inline constexpr int kFrameBufferSize = 1000;

// The request on the line right now.
struct Transaction {
    uint8_t node = 0;
    uint8_t registerCount = 1;
    uint16_t startRegister = 0;
    uint8_t function = 3;
    uint16_t value = 0;    // functions 6 and 8
    int32_t category = 0;  // log category: the task class
};

// The Modbus master of the one serial line.
class CCommEngine {
public:
    CCommEngine(SharedCommSettings& settings, const PortMap& ports, Ui& ui,
                std::unique_ptr<SerialPort> port, Clock& clock);
    ~CCommEngine();
    CCommEngine(const CCommEngine&) = delete;
    CCommEngine& operator=(const CCommEngine&) = delete;

    // Channel (user-interface thread).
    int Connect(int on);
    int ApplySettings();
    bool CommOpen() const { return commOpen_.load(); }
    CommSettings EngineSettings() const;

    // Channel steps; each shows its own failure message.
    int OpenPort();
    int ConfigurePort();
    // Communication thread: applies settings the dialog stored. Returns true when the work
    // mode changed, so that the caller suspends or resumes the task classes.
    bool ApplyChangedSettings();
    bool SettingsChanged() const { return settingsChanged_.load(); }

    // One transaction (communication thread, port lock taken inside).
    Transaction& Current() { return current_; }
    void BuildFrame();
    int32_t SendData();
    int32_t ReciveData();
    // After a broadcast no drive answers; the line is kept quiet for t3.5 + 1.
    void WaitBroadcastQuiet() { clock_.SleepMs(T35() + 1); }
    // Register i of a function 3 reply, and the echoed value of a function 6 or 8 reply.
    uint16_t ReplyRegister(int index) const;
    uint16_t ReplyEchoValue() const;

    void SetFrameLogHook(FrameLogHook hook, void* owner);
    void SetStopFlag() { stop_.store(true); }

    int32_t NoReplyCount(uint8_t node) const { return noReply_[node].load(); }
    void ResetNoReplyCount(uint8_t node) { noReply_[node].store(0); }

    const uint8_t* TransmitBuffer() const { return tx_; }
    int32_t TransmitLength() const { return txLength_; }
    const uint8_t* ReceiveBuffer() const { return rx_; }
    int32_t ReceiveLength() const { return rxLength_; }

private:
    void ClosePortLocked();
    int FailConfigure(const char* format);
    void VLog(bool success, const uint8_t* frame, int32_t length, const char* format,
              va_list args) __attribute__((format(printf, 5, 0)));
    void LogSend(bool success, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void LogReceive(bool success, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool Listening() const;
    int T35() const;
    int InterByteLimit(int byteNumber) const;
    void CountNoReply();

    int32_t SendRtu();
    int32_t SendAscii();
    int32_t ReceiveRtu();
    int32_t ReceiveAscii();
    int32_t CheckReply(bool rtu, Clock::TimePoint lastByteTime);

    SharedCommSettings& requested_;
    const PortMap& ports_;
    Ui& ui_;
    std::unique_ptr<SerialPort> port_;
    Clock& clock_;

    CommSettings settings_;  // the engine's copy, taken when the port opens or a change applies
    std::atomic<int32_t> workMode_{kWorkModeMaster};
    std::atomic<bool> settingsChanged_{true};
    std::atomic<bool> commOpen_{false};
    std::atomic<bool> stop_{false};
    mutable std::recursive_mutex portLock_;

    Transaction current_;
    uint8_t tx_[kFrameBufferSize + 1] = {};
    int32_t txLength_ = 0;
    uint8_t rx_[kFrameBufferSize] = {};
    int32_t rxLength_ = 0;
    std::array<std::atomic<int32_t>, kNodeSlots> noReply_{};

    FrameLogHook logHook_ = nullptr;
    void* logOwner_ = nullptr;
};
