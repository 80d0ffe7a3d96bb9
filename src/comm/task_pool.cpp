// Task records, the queues and node lists they sit in, and their removal.
#include <mutex>

#include "comm/comm_engine.h"
#include "comm/result_codes.h"

namespace {
constexpr int kRunningPollMs = 10;

bool ValidFunction(int function) {
    return function == 3 || function == 6 || function == 8;
}
}  // namespace

void TaskList::Append(CommTask* task) {
    task->queuePrev = tail;
    task->queueNext = nullptr;
    if (tail) {
        tail->queueNext = task;
    } else {
        head = task;
    }
    tail = task;
}

void TaskList::Remove(CommTask* task) {
    if (task->queuePrev) {
        task->queuePrev->queueNext = task->queueNext;
    } else if (head == task) {
        head = task->queueNext;
    }
    if (task->queueNext) {
        task->queueNext->queuePrev = task->queuePrev;
    } else if (tail == task) {
        tail = task->queuePrev;
    }
    task->queuePrev = task->queueNext = nullptr;
}

bool CCommEngine::ValidAdd(int32_t taskClass, int node, TaskCallback callback) const {
    return workMode_.load() != kWorkModeListen && commOpen_.load() && taskClass >= 0 &&
           taskClass < kTaskClassCount && node >= 0 && node <= kMaxTaskNode && callback != nullptr;
}

CommTask* CCommEngine::NewRecord(int32_t taskClass) {
    TaskPool& pool = pools_[taskClass];
    if (pool.count >= pool.capacity) return nullptr;
    for (int i = 0; i < pool.capacity; ++i) {
        CommTask& record = pool.records[i];
        if (record.inUse) continue;
        record = CommTask{};
        record.inUse = true;
        record.taskClass = taskClass;
        ++pool.count;
        return &record;
    }
    return nullptr;
}

int CCommEngine::AddTask(int32_t taskClass, int node, int function, int reg, TaskCallback callback,
                         uintptr_t context1, uintptr_t context2, int32_t value) {
    if (!ValidAdd(taskClass, node, callback) || !ValidFunction(function)) return -1;
    std::lock_guard lock(taskLock_);
    CommTask* task = NewRecord(taskClass);
    if (task == nullptr) return -1;
    task->node = static_cast<uint8_t>(node);
    task->function = static_cast<uint8_t>(function);
    task->reg = static_cast<uint16_t>(reg);
    task->callback = callback;
    task->context1 = context1;
    task->context2 = context2;
    task->value = value;
    return QueueTask(task);
}

int CCommEngine::AddTaskRange(int32_t taskClass, int node, int function, int firstReg, int count,
                              TaskCallback callback, uintptr_t context1, uintptr_t context2,
                              int32_t value) {
    count &= 0xFF;
    if (taskClass < 0 || taskClass >= kTaskClassCount) return -1;
    // One hold of the lock for the whole range, so that the communication thread never
    // starts on half a block.
    std::lock_guard lock(taskLock_);
    if (pools_[taskClass].count + count >= pools_[taskClass].capacity) return -1;
    for (int i = 0; i < count; ++i) {
        if (AddTask(taskClass, node, function, firstReg + i, callback, context1, context2, value) !=
            0) {
            return -1;
        }
    }
    return 0;
}

int CCommEngine::QueueTask(CommTask* task) {
    if (task == nullptr || task->node > kMaxTaskNode || task->deleted != kTaskLive ||
        task->state > kTaskReady) {
        return -1;
    }
    InsertInNodeList(task);
    if (task->period == 0 || task->state == kTaskReady) {
        task->state = kTaskReady;
        QueueOf(task).Append(task);
        taskEvent_.Signal();
    } else {
        PlaceInWheel(task, task->due);
    }
    return 0;
}

TaskList& CCommEngine::QueueOf(const CommTask* task) {
    if (task->state == kTaskWaiting) return wheel_[task->wheelSlot];
    if (task->period != 0) return periodicQueue_;
    return task->function == 3 ? readQueue_ : writeQueue_;
}

void CCommEngine::InsertInNodeList(CommTask* task) {
    CommTask** link = &nodeHead_[task->node];
    CommTask* prev = nullptr;
    while (*link != nullptr && (*link)->reg < task->reg) {
        prev = *link;
        link = &(*link)->nodeNext;
    }
    task->nodePrev = prev;
    task->nodeNext = *link;
    if (*link) (*link)->nodePrev = task;
    *link = task;
    task->inList = true;
}

void CCommEngine::RemoveFromNodeList(CommTask* task) {
    if (task->nodePrev) {
        task->nodePrev->nodeNext = task->nodeNext;
    } else {
        nodeHead_[task->node] = task->nodeNext;
    }
    if (task->nodeNext) task->nodeNext->nodePrev = task->nodePrev;
    task->nodePrev = task->nodeNext = nullptr;
}

void CCommEngine::UnlinkTask(CommTask* task) {
    if (task->state == kTaskRunning || !task->inList) return;
    TaskPool& pool = pools_[task->taskClass];
    if (task->state == kTaskWaiting && pool.grouped && pool.groupCounter > 0) {
        --pool.groupCounter;
    }
    RemoveFromNodeList(task);
    QueueOf(task).Remove(task);
    task->inList = false;
    task->wheelSlot = -1;
    task->startTime = {};
}

void CCommEngine::WaitUntilNotRunning(CommTask* task) {
    while (task->state == kTaskRunning) {
        const int depth = taskLock_.ReleaseAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(kRunningPollMs));
        taskLock_.Reacquire(depth);
    }
}

// A removed task hears of it once, after any transaction it was part of has completed.
void CCommEngine::RemoveWithFinalCall(CommTask* task) {
    WaitUntilNotRunning(task);
    UnlinkTask(task);
    task->deleted = kTaskDeleted;
    task->removalPending = false;
    task->callback(task->context1, task->context2, task->node, task->function, task->reg, 0,
                   result::kDeleted);
}

int CCommEngine::DeleteTask(int32_t taskClass, int node, int function, int reg,
                            TaskCallback callback, uint32_t period) {
    if (taskClass < 0 || taskClass >= kTaskClassCount) return -1;
    std::lock_guard lock(taskLock_);
    TaskPool& pool = pools_[taskClass];
    CommTask* found = nullptr;
    for (int i = 0; i < pool.capacity && found == nullptr; ++i) {
        CommTask& record = pool.records[i];
        // Finished records and those another remover holds are no longer the caller's task.
        if (record.inUse && record.deleted != kTaskDeleted && record.node == node &&
            record.function == function && record.reg == reg && record.callback == callback &&
            record.period == period) {
            found = &record;
        }
    }
    if (found == nullptr) return -1;
    found->deleted = kTaskDeleted;
    found->removalPending = true;
    ++pool.busy;
    RemoveWithFinalCall(found);
    --pool.busy;
    CompactPool(taskClass);
    return 0;
}

int CCommEngine::CancelPool(int32_t taskClass) {
    if (taskClass < 0 || taskClass >= kTaskClassCount) return -1;
    std::lock_guard lock(taskLock_);
    TaskPool& pool = pools_[taskClass];
    for (int i = 0; i < pool.capacity; ++i) {
        CommTask& record = pool.records[i];
        if (!record.inUse || record.Finished() || record.removalPending) continue;
        record.deleted = kTaskDeleted;
        record.removalPending = true;
    }
    ++pool.busy;
    for (int i = 0; i < pool.capacity; ++i) {
        CommTask& record = pool.records[i];
        if (record.inUse && record.removalPending && record.taskClass == taskClass) {
            RemoveWithFinalCall(&record);
        }
    }
    --pool.busy;
    CompactPool(taskClass);
    return 0;
}

int CCommEngine::SuspendPool(int32_t taskClass) {
    if (taskClass < 0 || taskClass >= kTaskClassCount) return -1;
    std::lock_guard lock(taskLock_);
    TaskPool& pool = pools_[taskClass];
    // Only live tasks: a finished record made "suspended" would come back to life on resume.
    for (int i = 0; i < pool.capacity; ++i) {
        if (pool.records[i].inUse && pool.records[i].deleted == kTaskLive) {
            pool.records[i].deleted = kTaskSuspended;
        }
    }
    ++pool.busy;
    for (int i = 0; i < pool.capacity; ++i) {
        if (pool.records[i].inUse) WaitUntilNotRunning(&pool.records[i]);
    }
    --pool.busy;
    return 0;
}

int CCommEngine::ResumePool(int32_t taskClass) {
    if (taskClass < 0 || taskClass >= kTaskClassCount) return -1;
    std::lock_guard lock(taskLock_);
    TaskPool& pool = pools_[taskClass];
    for (int i = 0; i < pool.capacity; ++i) {
        if (pool.records[i].inUse && pool.records[i].deleted == kTaskSuspended) {
            pool.records[i].deleted = kTaskLive;
        }
    }
    taskEvent_.Signal();
    return 0;
}

void CCommEngine::CompactPool(int32_t taskClass) {
    TaskPool& pool = pools_[taskClass];
    if (pool.busy != 0) return;
    for (int i = 0; i < pool.capacity; ++i) {
        CommTask& record = pool.records[i];
        if (record.inUse && record.Finished() && record.state != kTaskRunning) {
            record.inUse = false;
            --pool.count;
        }
    }
}

int32_t CCommEngine::PoolCount(int32_t taskClass) {
    if (taskClass < 0 || taskClass >= kTaskClassCount) return -1;
    std::lock_guard lock(taskLock_);
    return pools_[taskClass].count;
}

void CCommEngine::SetNodeLostHook(NodeLostHook hook, void* owner) {
    std::lock_guard lock(taskLock_);
    nodeLostHook_ = hook;
    nodeLostOwner_ = owner;
}
