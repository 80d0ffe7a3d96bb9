// The communication thread: one transaction at a time, by queue priority.
#include <mutex>

#include "comm/comm_engine.h"
#include "comm/result_codes.h"
#include "shell/ui.h"

namespace {
constexpr int kIdleWaitMs = 500;
}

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
    stop_.store(true);
    taskEvent_.Signal();
    if (periodicThread_.joinable()) periodicThread_.join();
    if (commThread_.joinable()) commThread_.join();
}

CommTask* CCommEngine::FirstRunnable(TaskList& queue) {
    for (CommTask* task = queue.head; task != nullptr; task = task->queueNext) {
        if (task->deleted == kTaskLive && task->state == kTaskReady) return task;
    }
    return nullptr;
}

int32_t CCommEngine::Exchange() {
    BuildFrame();
    const int32_t sent = SendData();
    if (sent != result::kOk) return sent;
    if (current_.node == 0) {
        // Nobody answers a broadcast: the line is only kept quiet for t3.5 + 1.
        clock_.SleepMs(T35() + 1);
        return result::kOk;
    }
    return ReciveData();
}

bool CCommEngine::RunTransaction(TaskList& queue) {
    {
        std::lock_guard lock(taskLock_);
        CommTask* first = FirstRunnable(queue);
        if (first == nullptr) return false;
        BeginTransaction(first);
    }
    const int32_t code = Exchange();
    const uint8_t node = current_.node;
    if (node != 0 && noReply_[node].load() >= kNodeLostTimeouts) {
        std::lock_guard lock(taskLock_);
        CompleteTransaction(code);
        DropNodeTasks(node);
        if (nodeLostHook_) nodeLostHook_(nodeLostOwner_, node);
        return true;
    }
    std::lock_guard lock(taskLock_);
    CompleteTransaction(code);
    for (int c = 0; c < kTaskClassCount; ++c)
        CompactPool(c);
    return true;
}

bool CCommEngine::RunOnePass() {
    if (!commOpen_.load()) return false;
    if (settingsChanged_.load()) {
        if (ApplyChangedSettings()) {
            for (int c = 0; c < kTaskClassCount; ++c) {
                if (workMode_.load() == kWorkModeListen) {
                    SuspendPool(c);
                } else {
                    ResumePool(c);
                }
            }
        }
        if (!commOpen_.load()) return false;
    }
    if (workMode_.load() == kWorkModeListen) return ListenPass();
    bool ran = false;
    for (TaskList* queue : {&writeQueue_, &readQueue_, &periodicQueue_}) {
        if (!RunTransaction(*queue)) continue;
        ran = true;
        // A node just dropped for silence: go on with the next queue.
        if (noReply_[current_.node].load() >= kNodeLostTimeouts) continue;
        break;
    }
    return ran;
}

bool CCommEngine::ListenPass() {
    IoStatus status;
    {
        std::lock_guard lock(portLock_);
        if (!port_->IsOpen()) return false;
        status = port_->WaitForChar(kIdleWaitMs);
    }
    if (status == IoStatus::WaitFailed) return false;
    if (status == IoStatus::Ok) ReciveData();
    return true;
}

void CCommEngine::CommThread() {
    while (!stop_.load()) {
        if (!RunOnePass()) taskEvent_.WaitFor(kIdleWaitMs);
    }
}
