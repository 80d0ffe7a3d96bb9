#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "comm/clock.h"
#include "comm/comm_settings.h"
#include "comm/engine_lock.h"
#include "comm/frame_link.h"
#include "comm/frame_log_hook.h"
#include "comm/line_status.h"
#include "comm/no_reply_counts.h"
#include "comm/port_map.h"
#include "comm/probed_nodes.h"
#include "comm/serial_port.h"
#include "comm/task_class.h"
#include "comm/task_completion.h"
#include "comm/task_scheduler.h"

namespace vantaro {

class Ui;

inline constexpr int kNodeLostTimeouts = 4;

// Called when a node has stopped answering; owner is the pointer given with the hook.
using NodeLostHook = void (*)(void* owner, uint8_t node);
// Called on the communication thread when the line closed because its device went away
// (open false) and when the engine opened it again by itself (open true).
using LineHook = void (*)(void* owner, bool open);

// While the person wants the line on-line, a device that went away is looked for this often.
inline constexpr int kReopenEveryMs = 1000;

// The Modbus master of the one serial line. Callers queue tasks from any thread and return
// at once; the communication thread runs one transaction at a time on the line's link and
// the periodic thread turns the time wheel.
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
    // Without its threads the engine is driven by its owner, one pass of the communication
    // thread at a time on the owner's thread: changed settings are applied, then the most
    // urgent ready task runs. False when there was nothing to do.
    bool RunOnePass();

    // Tasks (any thread; adds also from inside a completion). Refused (-1) off-line and in
    // listen mode.
    int AddTask(TaskClass taskClass, int node, int function, int reg, const Completion& done,
                int32_t value);
    int AddTaskRange(TaskClass taskClass, int node, int function, int firstReg, int count,
                     const Completion& done, int32_t value);
    int AddPeriodicTask(TaskClass taskClass, int node, int function, int reg,
                        const Completion& done, uint32_t period);
    // A read of one register that runs alone, never merged with its neighbours.
    int AddLoneRead(TaskClass taskClass, int node, int reg, const Completion& done);
    // Not from a completion on the communication thread: these wait for running tasks.
    int DeleteTask(TaskClass taskClass, int node, int function, int reg, const TaskOwner& owner,
                   uint32_t period);
    int CancelPool(TaskClass taskClass);
    int SuspendPool(TaskClass taskClass);
    int ResumePool(TaskClass taskClass);
    int32_t PoolCount(TaskClass taskClass);
    TaskTally Tally() { return tasks_.Tally(); }
    // The rounds of the communication thread's loop and the periodic thread's ticks so far:
    // a watchdog sees both threads move.
    uint64_t CommRounds() const { return commRounds_.load(); }
    uint64_t Ticks() const { return ticks_.load(); }

    void SetNodeLostHook(NodeLostHook hook, void* owner);
    void SetLineHook(LineHook hook, void* owner);
    void SetFrameLogHook(FrameLogHook hook, void* owner);

    // Channel (user-interface thread).
    int Connect(int on);
    int ApplySettings();
    bool CommOpen() const { return commOpen_.load(); }
    // Open, closed, or closed until its gone device is back (then the engine reopens it).
    LineState State() const;
    CommSettings EngineSettings() const;

    int32_t NoReplyCount(uint8_t node) const { return noReply_.Get(node); }
    void ResetNoReplyCount(uint8_t node) { noReply_.Reset(node); }
    // A discovery asks whether node exists (see ProbedNodes).
    void SetProbed(uint8_t node, bool probed) { probed_.Set(node, probed); }

  private:
    bool AddRefused() const;
    // Channel steps; each shows its own failure message.
    int OpenPort();
    // quiet: a failure closes the line without a message (the engine's own reopening).
    int ConfigurePort(bool quiet = false);
    int FailConfigure(const char* format, bool quiet);
    void ClosePortLocked();
    // "COM2(/dev/ttyUSB1)": the port name and the device it was opened at.
    std::string PortLabelLocked() const;
    void UseLink();
    // Communication thread: applies settings the dialog stored. True when the work mode
    // changed (the task classes are then suspended or resumed).
    bool ApplyChangedSettings();

    // Runs the first ready task of the queue; false when it had none.
    bool RunTransaction(ReadyQueue queue, bool& nodeLost);
    bool ListenPass();
    // A device gone away: the line closes at once with one message and one log record (the
    // link's), the one-shot tasks end, periodic ones stay for the line's return. Then, while
    // the person wants the line on-line, it is opened again each kReopenEveryMs, quietly.
    void SayLineGone(const std::string& portLabel, int error);
    void CloseGoneLine(int32_t logCategory);
    bool ReopenGoneLine();
    void CallLineHook(bool open);
    // How long the idle communication thread may wait for work.
    int IdleWaitMs();
    void CommThread();
    void PeriodicThread();

    SharedCommSettings& requested_;
    const PortMap& ports_;
    Ui& ui_;
    std::unique_ptr<SerialPort> port_;
    Clock& clock_;

    CommSettings settings_;   // the engine's copy, taken when the port opens or a change applies
    std::string devicePath_;  // the device the port was last opened at
    std::atomic<int32_t> workMode_{kWorkModeMaster};
    std::atomic<bool> settingsChanged_{true};
    std::atomic<bool> commOpen_{false};
    // The person's last word was on-line (a successful Connect(1), no Connect(0) since).
    std::atomic<bool> wantOnline_{false};
    // The line closed because its device went away, and has not been opened since.
    std::atomic<bool> lineGone_{false};
    // The communication thread's: when the gone device was last looked for, and the log
    // category of the transaction that found it gone.
    Clock::TimePoint lastReopen_{};
    int32_t goneCategory_ = 0;
    std::atomic<bool> stop_{false};
    // The line was just opened: what comes before it goes quiet is no reply of ours.
    std::atomic<bool> lineFresh_{false};
    std::atomic<uint64_t> commRounds_{0};
    std::atomic<uint64_t> ticks_{0};
    NoReplyCounts noReply_;
    ProbedNodes probed_;

    // The port, the link on it and what the link reports to: guarded by the port lock.
    mutable EngineLock portLock_;
    LinkReports reports_;
    std::unique_ptr<FrameLink> link_;

    TaskScheduler tasks_;

    std::mutex hookLock_;
    NodeLostHook nodeLostHook_ = nullptr;
    void* nodeLostOwner_ = nullptr;
    LineHook lineHook_ = nullptr;
    void* lineOwner_ = nullptr;

    std::thread commThread_;
    std::thread periodicThread_;
    // Ends the periodic thread's pause between ticks when the engine stops.
    std::mutex stopLock_;
    std::condition_variable stopped_;
};

}  // namespace vantaro
