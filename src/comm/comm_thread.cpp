// The engine's threads, its task operations and one pass of the communication thread.
#include <algorithm>
#include <chrono>
#include <mutex>

#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/result_codes.h"

namespace vantaro {

namespace {
constexpr int kIdleWaitMs = 500;

// The failures of a call on the line itself, after which the port can say whether its device
// is still there.
bool IsLineFailure(int32_t code) {
    return code == result::kReadCall || code == result::kReadWait || code == result::kWriteCall ||
           code == result::kWriteWait;
}
}  // namespace

bool CCommEngine::Start() {
    stop_.store(false);
    try {
        periodicThread_ = std::thread([this] { PeriodicThread(); });
    } catch (const std::system_error&) {
        ui_.message("创建定期任务管理线程失败");
        return false;
    }
    try {
        commThread_ = std::thread([this] { CommThread(); });
    } catch (const std::system_error&) {
        ui_.message("创建定期任务修改线程失败");
        Stop();
        return false;
    }
    return true;
}

void CCommEngine::Stop() {
    {
        std::lock_guard lock(stopLock_);
        stop_.store(true);
    }
    stopped_.notify_all();
    tasks_.Wake();
    if (periodicThread_.joinable()) periodicThread_.join();
    if (commThread_.joinable()) commThread_.join();
}

bool CCommEngine::AddRefused() const {
    return workMode_.load() == kWorkModeListen || !commOpen_.load();
}

int CCommEngine::AddTask(TaskClass taskClass, int node, int function, int reg,
                         const Completion& done, int32_t value) {
    if (AddRefused()) return -1;
    return tasks_.Add(taskClass, node, function, reg, done, value);
}

int CCommEngine::AddTaskRange(TaskClass taskClass, int node, int function, int firstReg, int count,
                              const Completion& done, int32_t value) {
    if (AddRefused()) return -1;
    return tasks_.AddRange(taskClass, node, function, firstReg, count, done, value);
}

int CCommEngine::AddPeriodicTask(TaskClass taskClass, int node, int function, int reg,
                                 const Completion& done, uint32_t period) {
    if (AddRefused()) return -1;
    return tasks_.AddPeriodic(taskClass, node, function, reg, done, period);
}

int CCommEngine::AddLoneRead(TaskClass taskClass, int node, int reg, const Completion& done) {
    if (AddRefused()) return -1;
    return tasks_.AddLoneRead(taskClass, node, reg, done);
}

int CCommEngine::DeleteTask(TaskClass taskClass, int node, int function, int reg,
                            const TaskOwner& owner, uint32_t period) {
    return tasks_.Delete(taskClass, node, function, reg, owner, period);
}

int CCommEngine::CancelPool(TaskClass taskClass) {
    return tasks_.Cancel(taskClass);
}

int CCommEngine::SuspendPool(TaskClass taskClass) {
    return tasks_.Suspend(taskClass);
}

int CCommEngine::ResumePool(TaskClass taskClass) {
    return tasks_.Resume(taskClass);
}

int32_t CCommEngine::PoolCount(TaskClass taskClass) {
    return tasks_.Count(taskClass);
}

void CCommEngine::SetNodeLostHook(NodeLostHook hook, void* owner) {
    std::lock_guard lock(hookLock_);
    nodeLostHook_ = hook;
    nodeLostOwner_ = owner;
}

bool CCommEngine::RunTransaction(ReadyQueue queue, bool& nodeLost) {
    Transaction transaction;
    if (!tasks_.Begin(queue, transaction)) return false;
    // Tasks are added only on-line, so the line has been configured and has its link. The
    // link changes only with the settings, which this thread applies, or when the line opens
    // again, and closing it first waits for this transaction to complete.
    const FrameLink* link = nullptr;
    int32_t code = result::kInternal;
    bool gone = false;
    {
        std::lock_guard lock(portLock_);
        link = link_.get();
        code = link_->Exchange(transaction, lineFresh_.exchange(false));
        gone = IsLineFailure(code) && port_->Gone();
        // Said before the tasks hear of their failure, so that the cause comes first.
        if (gone) SayLineGone(PortLabelLocked(), port_->LastError());
    }
    const uint8_t node = transaction.node;
    const bool lost = node != 0 && noReply_.Get(node) >= kNodeLostTimeouts;
    tasks_.Complete(code, *link, lost);
    nodeLost = lost;
    if (lost) {
        std::lock_guard lock(hookLock_);
        if (nodeLostHook_) nodeLostHook_(nodeLostOwner_, node);
    }
    // Closed only now: the link stays in place while the tasks take their results from it.
    if (gone) CloseGoneLine(transaction.category);
    return true;
}

bool CCommEngine::RunOnePass() {
    if (!commOpen_.load() && !ReopenGoneLine()) return false;
    if (settingsChanged_.load()) {
        if (ApplyChangedSettings()) {
            for (int c = 0; c < kTaskClassCount; ++c) {
                if (workMode_.load() == kWorkModeListen) {
                    tasks_.Suspend(TaskClassAt(c));
                } else {
                    tasks_.Resume(TaskClassAt(c));
                }
            }
        }
        if (!commOpen_.load()) return false;
    }
    if (workMode_.load() == kWorkModeListen) return ListenPass();
    bool ran = false;
    for (ReadyQueue queue : kReadyQueues) {
        bool nodeLost = false;
        if (!RunTransaction(queue, nodeLost)) continue;
        ran = true;
        // A node just dropped for silence: go on with the next queue.
        if (!nodeLost) break;
    }
    return ran;
}

bool CCommEngine::ListenPass() {
    {
        std::lock_guard lock(portLock_);
        if (!port_->IsOpen() || !link_) return false;
        const IoStatus status = port_->WaitForChar(kIdleWaitMs);
        int32_t code = result::kOk;
        if (status == IoStatus::WaitFailed) code = result::kReadWait;
        if (status == IoStatus::Ok) code = link_->Receive();
        if (!IsLineFailure(code) || !port_->Gone()) return status != IoStatus::WaitFailed;
        SayLineGone(PortLabelLocked(), port_->LastError());
    }
    CloseGoneLine(kListenLogCategory);
    return true;
}

int CCommEngine::IdleWaitMs() {
    if (State() != LineState::Reopening) return kIdleWaitMs;
    // Wakes for the next look at the gone device.
    const int due = kReopenEveryMs - ElapsedMs(lastReopen_, clock_.Now());
    return std::clamp(due, 1, kIdleWaitMs);
}

void CCommEngine::CommThread() {
    while (!stop_.load()) {
        if (!RunOnePass()) tasks_.WaitForWork(IdleWaitMs());
        commRounds_.fetch_add(1);
    }
}

void CCommEngine::PeriodicThread() {
    while (!stop_.load()) {
        const Clock::TimePoint t0 = clock_.Now();
        tasks_.Tick();
        ticks_.fetch_add(1);
        const int elapsed = ElapsedMs(t0, clock_.Now());
        if (elapsed >= kTickMs) continue;
        // The pause between ticks ends with a stop, so that the engine stops at once.
        std::unique_lock lock(stopLock_);
        stopped_.wait_for(lock, std::chrono::milliseconds(kTickMs - elapsed),
                          [this] { return stop_.load(); });
    }
}

}  // namespace vantaro
