// Task records, the queues and node lists they sit in, and their removal.
#include <mutex>
#include <thread>

#include "comm/result_codes.h"
#include "comm/task_scheduler.h"

namespace vantaro {

namespace {
// While a remover waits for a running task, it polls at this interval and releases the task lock
// across each sleep.
constexpr int kRunningPollMs = 10;

bool ValidFunction(int function) {
    // Add and AddRange accept only function codes 3, 6 and 8; AddLoneRead always uses 3.
    return function == 3 || function == 6 || function == 8;
}
}  // namespace

void TaskList::Append(CommTask* task) {
    // The queue links live inside the task, so a task can sit in only one TaskList at a time;
    // appending overwrites its old links.
    task->queuePrev = tail;
    task->queueNext = nullptr;
    if (tail) {
        tail->queueNext = task;
    } else {
        head = task;
    }
    tail = task;
}

// head and tail change only when the task actually is the head or tail, so a task with no links
// that is not in this list leaves the list unchanged.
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

TaskScheduler::TaskScheduler(Clock& clock) : clock_(clock) {
    for (int c = 0; c < kTaskClassCount; ++c) {
        pools_[c].capacity = kTaskClassTraits[c].capacity;
        // Each class gets one fixed array sized from its traits, 100 records for Page for example.
        // Records are never moved, so CommTask pointers stay valid while in use.
        pools_[c].records = std::make_unique<CommTask[]>(kTaskClassTraits[c].capacity);
        pools_[c].grouped = kTaskClassTraits[c].grouped;
    }
}

bool TaskScheduler::ValidAdd(TaskClass taskClass, int node, const Completion& done) const {
    // A completion is required because every task ends with a call to it.
    return IsTaskClass(taskClass) && node >= 0 && node <= kMaxTaskNode && done.callback != nullptr;
}

CommTask* TaskScheduler::NewRecord(TaskClass taskClass) {
    TaskPool& pool = PoolOf(taskClass);
    // A full class first reclaims its finished records; CompactPool does nothing while a remover
    // holds the pool busy, so the add can still fail.
    if (pool.count >= pool.capacity) CompactPool(pool);
    if (pool.count >= pool.capacity) return nullptr;
    for (int i = 0; i < pool.capacity; ++i) {
        CommTask& record = pool.records[i];
        if (record.inUse) continue;
        // Reset to defaults, so links, state and flags from the record's last use are cleared.
        record = CommTask{};
        record.inUse = true;
        record.taskClass = taskClass;
        ++pool.count;
        return &record;
    }
    return nullptr;
}

CommTask* TaskScheduler::NewTask(TaskClass taskClass, int node, int function, int reg,
                                 const Completion& done) {
    CommTask* task = NewRecord(taskClass);
    if (task == nullptr) return nullptr;
    task->node = static_cast<uint8_t>(node);
    task->function = static_cast<uint8_t>(function);
    task->reg = static_cast<uint16_t>(reg);
    task->callback = done.callback;
    task->context1 = done.context1;
    task->context2 = done.context2;
    return task;
}

int TaskScheduler::Add(TaskClass taskClass, int node, int function, int reg, const Completion& done,
                       int32_t value) {
    if (!ValidAdd(taskClass, node, done) || !ValidFunction(function)) return -1;
    // Validation happens before the lock. The lock is re-entrant, so Add also works from a
    // completion and from inside AddRange.
    std::lock_guard lock(taskLock_);
    CommTask* task = NewTask(taskClass, node, function, reg, done);
    if (task == nullptr) return -1;
    task->value = value;
    return QueueTask(task);
}

int TaskScheduler::AddLoneRead(TaskClass taskClass, int node, int reg, const Completion& done) {
    if (!ValidAdd(taskClass, node, done)) return -1;
    std::lock_guard lock(taskLock_);
    CommTask* task = NewTask(taskClass, node, 3, reg, done);
    if (task == nullptr) return -1;
    task->alone = true;
    return QueueTask(task);
}

int TaskScheduler::AddRange(TaskClass taskClass, int node, int function, int firstReg, int count,
                            const Completion& done, int32_t value) {
    // A range of no task, or of more than a class holds, is refused outright: a caller that
    // counts the replies of its range would otherwise wait for ones that never come. Checked
    // before anything is added, so that a refused range leaves nothing queued.
    if (!ValidAdd(taskClass, node, done) || !ValidFunction(function)) return -1;
    std::lock_guard lock(taskLock_);
    TaskPool& pool = PoolOf(taskClass);
    // A range must leave one record free. With Page (capacity 100) and an empty pool, 99 tasks
    // pass (0 + 99 < 100) and 100 are refused.
    if (count < 1 || count >= pool.capacity) return -1;
    // A completion that queues the next block of its chain finds the tasks of the block just
    // answered still counted: they are reclaimed first.
    if (pool.count + count >= pool.capacity) CompactPool(pool);
    if (pool.count + count >= pool.capacity) return -1;
    for (int i = 0; i < count; ++i) {
        if (Add(taskClass, node, function, firstReg + i, done, value) != 0) return -1;
    }
    return 0;
}

int TaskScheduler::QueueTask(CommTask* task) {
    // Tasks that are suspended or deleted, or whose state is past kTaskReady, are refused.
    if (task == nullptr || task->node > kMaxTaskNode || task->deleted != kTaskLive ||
        task->state > kTaskReady) {
        return -1;
    }
    InsertInNodeList(task);
    // added is counted here and ended in RemoveWithFinalCall, so the two match once every task has
    // had its final call.
    ++tally_.added[IndexOf(task->taskClass)];
    // One-shot tasks and periodic tasks already ready go straight to a ready queue and wake the
    // communication thread; other periodic tasks go on the wheel, with due used as the delay.
    if (task->period == 0 || task->state == kTaskReady) {
        task->state = kTaskReady;
        QueueOf(task).Append(task);
        taskEvent_.Signal();
    } else {
        PlaceInWheel(task, task->due);
    }
    return 0;
}

TaskList& TaskScheduler::Queue(ReadyQueue queue) {
    switch (queue) {
        case ReadyQueue::Write:
            return writeQueue_;
        case ReadyQueue::Read:
            return readQueue_;
        case ReadyQueue::Periodic:
            break;
    }
    return periodicQueue_;
}

TaskList& TaskScheduler::QueueOf(const CommTask* task) {
    // The list is derived from the task's current fields: the wheel slot while waiting, the
    // periodic queue for other periodic tasks, and the read queue for function 3, else the write
    // queue. It must be called before state, period, function or wheelSlot change, or the wrong
    // list is searched.
    if (task->state == kTaskWaiting) return wheel_[task->wheelSlot];
    if (task->period != 0) return periodicQueue_;
    return task->function == 3 ? readQueue_ : writeQueue_;
}

void TaskScheduler::InsertInNodeList(CommTask* task) {
    CommTask** link = &nodeHead_[task->node];
    CommTask* prev = nullptr;
    // Each node's list stays sorted by register; a new task goes in front of the first one whose
    // register is not lower. Inserting register 7 into 5, 9 gives 5, 7, 9, and an equal register
    // goes ahead of older tasks.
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

void TaskScheduler::RemoveFromNodeList(CommTask* task) {
    if (task->nodePrev) {
        task->nodePrev->nodeNext = task->nodeNext;
    } else {
        nodeHead_[task->node] = task->nodeNext;
    }
    if (task->nodeNext) task->nodeNext->nodePrev = task->nodePrev;
    task->nodePrev = task->nodeNext = nullptr;
}

void TaskScheduler::UnlinkTask(CommTask* task) {
    // A running task stays linked because it belongs to the transaction in progress; removers wait
    // for it to finish first.
    if (task->state == kTaskRunning || !task->inList) return;
    TaskPool& pool = PoolOf(task->taskClass);
    // A waiting task of a grouped class counts toward groupCounter, so unlinking it lowers the
    // count.
    if (task->state == kTaskWaiting && pool.grouped && pool.groupCounter > 0) {
        --pool.groupCounter;
    }
    RemoveFromNodeList(task);
    QueueOf(task).Remove(task);
    task->inList = false;
    task->wheelSlot = -1;
    task->startTime = {};
}

void TaskScheduler::WaitUntilNotRunning(CommTask* task) {
    while (task->state == kTaskRunning) {
        // Every re-entrant level is released, so the thread finishing the task can take the lock;
        // the same depth is taken back afterwards.
        const int depth = taskLock_.ReleaseAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(kRunningPollMs));
        taskLock_.Reacquire(depth);
    }
}

// A removed task hears of it once, after any transaction it was part of has completed.
void TaskScheduler::RemoveWithFinalCall(CommTask* task) {
    WaitUntilNotRunning(task);
    UnlinkTask(task);
    task->deleted = kTaskDeleted;
    task->removalPending = false;
    ++tally_.ended[IndexOf(task->taskClass)];
    // The final call comes last, after unlinking and the tally, with value 0 and kDeleted.
    task->Call(0, result::kDeleted);
}

int TaskScheduler::Delete(TaskClass taskClass, int node, int function, int reg,
                          const TaskOwner& owner, uint32_t period) {
    if (!IsTaskClass(taskClass)) return -1;
    std::lock_guard lock(taskLock_);
    TaskPool& pool = PoolOf(taskClass);
    CommTask* found = nullptr;
    for (int i = 0; i < pool.capacity && found == nullptr; ++i) {
        CommTask& record = pool.records[i];
        // Finished records and those another remover holds are no longer the caller's task.
        if (record.inUse && record.deleted != kTaskDeleted && record.node == node &&
            record.function == function && record.reg == reg && record.callback == owner.callback &&
            record.context1 == owner.owner && record.period == period) {
            found = &record;
        }
    }
    if (found == nullptr) return -1;
    // Marked before the lock can be released in WaitUntilNotRunning, so other Delete calls skip
    // this record in their search.
    found->deleted = kTaskDeleted;
    found->removalPending = true;
    // busy stops CompactPool from freeing records while a removal may release the lock; the pool
    // is compacted once the removal is done.
    ++pool.busy;
    RemoveWithFinalCall(found);
    --pool.busy;
    CompactPool(pool);
    return 0;
}

int TaskScheduler::Cancel(TaskClass taskClass) {
    if (!IsTaskClass(taskClass)) return -1;
    std::lock_guard lock(taskLock_);
    CancelInPool(PoolOf(taskClass), false);
    return 0;
}

void TaskScheduler::CancelOneShot() {
    std::lock_guard lock(taskLock_);
    for (TaskPool& pool : pools_)
        CancelInPool(pool, true);
}

void TaskScheduler::CancelInPool(TaskPool& pool, bool oneShotOnly) {
    const auto chosen = [oneShotOnly](const CommTask& record) {
        return record.inUse && (!oneShotOnly || record.period == 0);
    };
    // The first pass marks every chosen record, so removers that run while the lock is released
    // see them as taken. The second pass then makes the final calls one by one.
    for (int i = 0; i < pool.capacity; ++i) {
        CommTask& record = pool.records[i];
        if (!chosen(record) || record.Finished() || record.removalPending) continue;
        record.deleted = kTaskDeleted;
        record.removalPending = true;
    }
    ++pool.busy;
    for (int i = 0; i < pool.capacity; ++i) {
        CommTask& record = pool.records[i];
        if (chosen(record) && record.removalPending) RemoveWithFinalCall(&record);
    }
    --pool.busy;
    CompactPool(pool);
}

int TaskScheduler::Suspend(TaskClass taskClass) {
    if (!IsTaskClass(taskClass)) return -1;
    std::lock_guard lock(taskLock_);
    TaskPool& pool = PoolOf(taskClass);
    // Only live tasks: a finished record made "suspended" would come back to life on resume.
    for (int i = 0; i < pool.capacity; ++i) {
        if (pool.records[i].inUse && pool.records[i].deleted == kTaskLive) {
            pool.records[i].deleted = kTaskSuspended;
        }
    }
    // The loop returns only when no task of the class is in a transaction. Suspended tasks keep
    // their queue places.
    ++pool.busy;
    for (int i = 0; i < pool.capacity; ++i) {
        if (pool.records[i].inUse) WaitUntilNotRunning(&pool.records[i]);
    }
    --pool.busy;
    return 0;
}

int TaskScheduler::Resume(TaskClass taskClass) {
    if (!IsTaskClass(taskClass)) return -1;
    std::lock_guard lock(taskLock_);
    TaskPool& pool = PoolOf(taskClass);
    for (int i = 0; i < pool.capacity; ++i) {
        if (pool.records[i].inUse && pool.records[i].deleted == kTaskSuspended) {
            pool.records[i].deleted = kTaskLive;
        }
    }
    // Wakes the communication thread so it checks the queues again for the resumed tasks.
    taskEvent_.Signal();
    return 0;
}

void TaskScheduler::CompactPool(TaskPool& pool) {
    // A pool in the middle of a removal is left alone; otherwise finished records that are not
    // running are freed.
    if (pool.busy != 0) return;
    for (int i = 0; i < pool.capacity; ++i) {
        CommTask& record = pool.records[i];
        if (record.inUse && record.Finished() && record.state != kTaskRunning) {
            record.inUse = false;
            --pool.count;
        }
    }
}

void TaskScheduler::CompactAll() {
    for (TaskPool& pool : pools_)
        CompactPool(pool);
}

TaskTally TaskScheduler::Tally() {
    std::lock_guard lock(taskLock_);
    // Returns a copy taken under the lock, so both counts come from the same moment.
    return tally_;
}

int32_t TaskScheduler::Count(TaskClass taskClass) {
    if (!IsTaskClass(taskClass)) return -1;
    std::lock_guard lock(taskLock_);
    // Finished records are included until CompactPool frees them.
    return PoolOf(taskClass).count;
}

}  // namespace vantaro
