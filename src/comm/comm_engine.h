#pragma once

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "comm/clock.h"
#include "comm/comm_settings.h"
#include "comm/comm_task.h"
#include "comm/frame_log_hook.h"
#include "comm/port_map.h"
#include "comm/serial_port.h"
#include "comm/task_lock.h"

class Ui;

inline constexpr int kNodeSlots = 248;  // addresses 0..247
inline constexpr int kFrameBufferSize = 1000;
inline constexpr int kMaxRegistersPerRead = 16;
inline constexpr int kNodeLostTimeouts = 4;
inline constexpr int kWheelSlots = 20;
inline constexpr int kTickMs = 45;
inline constexpr int kWheelTurnMs = kWheelSlots * kTickMs;
inline constexpr uint32_t kMinPeriodMs = 45;

// Called when a node has stopped answering; owner is the pointer given with the hook.
using NodeLostHook = void (*)(void* owner, uint8_t node);

// Where a delay puts a task on the wheel.
struct WheelPlace {
    uint16_t slot;
    uint32_t due;
};
WheelPlace PlaceOnWheel(uint16_t currentSlot, uint32_t delayMs);

// The request on the line right now.
struct Transaction {
    uint8_t node = 0;
    uint8_t registerCount = 1;
    uint16_t startRegister = 0;
    uint8_t function = 3;
    uint16_t value = 0;    // functions 6 and 8
    int32_t category = 0;  // log category: the task class
};

// The Modbus master of the one serial line. Callers queue tasks from any thread and return
// at once; the communication thread runs one transaction at a time and the periodic thread
// turns the time wheel.
class CCommEngine {
  public:
    CCommEngine(SharedCommSettings& settings, const PortMap& ports, Ui& ui,
                std::unique_ptr<SerialPort> port, Clock& clock);
    // Stops the threads if they run, then closes the line.
    ~CCommEngine();
    CCommEngine(const CCommEngine&) = delete;
    CCommEngine& operator=(const CCommEngine&) = delete;

    // Starts the communication and periodic threads; false (after the message) on failure.
    bool Start();
    // Sets the stop flag, wakes both threads and waits until they have ended.
    void Stop();

    // Tasks (any thread; adds also from inside a completion).
    int AddTask(int32_t taskClass, int node, int function, int reg, TaskCallback callback,
                uintptr_t context1, uintptr_t context2, int32_t value);
    int AddTaskRange(int32_t taskClass, int node, int function, int firstReg, int count,
                     TaskCallback callback, uintptr_t context1, uintptr_t context2, int32_t value);
    int AddPeriodicTask(int32_t taskClass, int node, int function, int reg, TaskCallback callback,
                        uint32_t period, uintptr_t context1, uintptr_t context2);
    // Not from a completion on the communication thread: these wait for running tasks.
    int DeleteTask(int32_t taskClass, int node, int function, int reg, TaskCallback callback,
                   uint32_t period);
    int CancelPool(int32_t taskClass);
    int SuspendPool(int32_t taskClass);
    int ResumePool(int32_t taskClass);

    void SetNodeLostHook(NodeLostHook hook, void* owner);
    int32_t PoolCount(int32_t taskClass);

    // One pass of the communication thread: applies changed settings, then runs the most
    // urgent ready task. False when there was nothing to do. Tests drive it directly.
    bool RunOnePass();
    // One tick of the time wheel.
    void Tick();

    // Channel (user-interface thread).
    int Connect(int on);
    int ApplySettings();
    bool CommOpen() const { return commOpen_.load(); }
    CommSettings EngineSettings() const;

    // Channel steps; each shows its own failure message.
    int OpenPort();
    int ConfigurePort();
    // Communication thread: applies settings the dialog stored. Returns true when the work
    // mode changed (the task classes are then suspended or resumed).
    bool ApplyChangedSettings();
    bool SettingsChanged() const { return settingsChanged_.load(); }

    // One transaction (communication thread, port lock taken inside).
    Transaction& Current() { return current_; }
    void BuildFrame();
    int32_t SendData();
    int32_t ReciveData();
    // Sends the current transaction and takes its reply; its result code.
    int32_t Exchange();
    // Register i of a function 3 reply, and the echoed value of a function 6 or 8 reply.
    uint16_t ReplyRegister(int index) const;
    uint16_t ReplyEchoValue() const;

    void SetFrameLogHook(FrameLogHook hook, void* owner);
    void SetStopFlag() { stop_.store(true); }

    int32_t NoReplyCount(uint8_t node) const { return noReply_[node].load(); }
    void ResetNoReplyCount(uint8_t node) { noReply_[node].store(0); }

  private:
    CommTask* NewRecord(int32_t taskClass);
    int QueueTask(CommTask* task);
    void UnlinkTask(CommTask* task);
    TaskList& QueueOf(const CommTask* task);
    void InsertInNodeList(CommTask* task);
    void RemoveFromNodeList(CommTask* task);
    void WaitUntilNotRunning(CommTask* task);
    void RemoveWithFinalCall(CommTask* task);
    void CompactPool(int32_t taskClass);
    void BeginTransaction(CommTask* task);
    void CompleteTransaction(int32_t result);
    void DropNodeTasks(uint8_t node);
    void PlaceInWheel(CommTask* task, uint32_t delayMs);
    void PlaceAfterTransaction(CommTask* task);
    CommTask* FirstRunnable(TaskList& queue);
    bool RunTransaction(TaskList& queue);
    bool ListenPass();
    void CommThread();
    void PeriodicThread();
    bool ValidAdd(int32_t taskClass, int node, TaskCallback callback) const;

    void ClosePortLocked();
    int FailConfigure(const char* format);
    void VLog(bool success, const uint8_t* frame, int32_t length, const char* format, va_list args)
        __attribute__((format(printf, 5, 0)));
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

    // Everything below is guarded by the task lock.
    TaskLock taskLock_;
    TaskEvent taskEvent_;
    TaskPool pools_[kTaskClassCount];
    TaskList writeQueue_;
    TaskList readQueue_;
    TaskList periodicQueue_;
    TaskList wheel_[kWheelSlots];
    uint16_t currentSlot_ = 0;
    CommTask* nodeHead_[kNodeSlots] = {};
    CommTask* firstTask_ = nullptr;
    CommTask* lastTask_ = nullptr;
    NodeLostHook nodeLostHook_ = nullptr;
    void* nodeLostOwner_ = nullptr;

    std::thread commThread_;
    std::thread periodicThread_;
};
