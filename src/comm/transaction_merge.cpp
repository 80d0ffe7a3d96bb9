// Joining ready reads of one node into one request, and handing each task its result.
#include <mutex>

#include "comm/result_codes.h"
#include "comm/task_scheduler.h"

namespace vantaro {

namespace {
// A neighbour joins only when it is live, ready, on the same function code and not marked alone;
// the walks in Begin skip a task that fails this rather than stop at it.
bool Mergeable(const CommTask* candidate, const CommTask* first) {
    return candidate->deleted == kTaskLive && candidate->state == kTaskReady &&
           candidate->function == first->function && !candidate->alone;
}
}  // namespace

// Returns the first live, ready task from the queue head, or nullptr when there is none.
CommTask* TaskScheduler::FirstRunnable(TaskList& queue) {
    for (CommTask* task = queue.head; task != nullptr; task = task->queueNext) {
        if (task->deleted == kTaskLive && task->state == kTaskReady) return task;
    }
    return nullptr;
}

// Under taskLock_, marks the first runnable task running and makes it both ends of the span that
// Complete walks; false when nothing is runnable.
bool TaskScheduler::Begin(ReadyQueue queue, Transaction& t) {
    std::lock_guard lock(taskLock_);
    CommTask* task = FirstRunnable(Queue(queue));
    if (task == nullptr) return false;
    task->state = kTaskRunning;
    firstTask_ = lastTask_ = task;
    t = Transaction{};
    t.node = task->node;
    t.registerCount = 1;
    t.startRegister = task->reg;
    t.function = task->function;
    t.value = static_cast<uint16_t>(task->value & 0xFFFF);
    t.category = IndexOf(task->taskClass);
    // A read not marked alone grows backwards while registers stay within one below the lowest,
    // then forwards within one above the highest, up to kMaxRegistersPerRead; a repeated register
    // joins without adding one. Example: first task at 10, earlier tasks at 9, 9 and 7, a later
    // one at 11: the 9s join, 7 ends the walk, 11 joins, giving start 9 and count 3.
    if (task->function == 3 && !task->alone) {
        int lowest = task->reg;
        int highest = task->reg;
        for (CommTask* n = task->nodePrev;
             n != nullptr && t.registerCount < kMaxRegistersPerRead && n->reg >= lowest - 1;
             n = n->nodePrev) {
            if (!Mergeable(n, task)) continue;
            n->state = kTaskRunning;
            firstTask_ = n;
            if (n->reg != lowest) {
                ++t.registerCount;
                lowest = n->reg;
            }
        }
        t.startRegister = static_cast<uint16_t>(lowest);
        for (CommTask* n = lastTask_->nodeNext;
             n != nullptr && t.registerCount < kMaxRegistersPerRead && n->reg <= highest + 1;
             n = n->nodeNext) {
            if (!Mergeable(n, task)) continue;
            n->state = kTaskRunning;
            lastTask_ = n;
            if (n->reg != highest) {
                ++t.registerCount;
                highest = n->reg;
            }
        }
    }
    // Kept so Complete can turn each read task's register into an offset from this start.
    transactionNode_ = t.node;
    transactionStart_ = t.startRegister;
    return true;
}

// Reports to each task still running between firstTask_ and the recorded last, following nodeNext.
// The value is -1 unless the result is kOk; otherwise it is the task's own value for broadcast
// node 0, the reply word at reg minus start for a read (register 11 with start 9 gives word 2), or
// the echo.
void TaskScheduler::Complete(int32_t result, const ReplyWords& reply, bool dropNode) {
    std::lock_guard lock(taskLock_);
    CommTask* task = firstTask_;
    const CommTask* last = lastTask_;
    firstTask_ = lastTask_ = nullptr;
    while (task != nullptr) {
        // next is taken before UnlinkTask can change this task's links.
        CommTask* next = task->nodeNext;
        const bool isLast = task == last;
        if (task->state == kTaskRunning) {
            int32_t value = -1;
            if (result == result::kOk) {
                if (transactionNode_ == 0) {
                    value = task->value & 0xFFFF;  // nobody answers a broadcast
                } else if (task->function == 3) {
                    value = reply.Register(task->reg - transactionStart_);
                } else {
                    value = reply.Echo();
                }
            }
            task->Call(value, result);
            // One-shot tasks are deleted and unlinked; periodic ones are placed again by
            // PlaceAfterTransaction.
            if (task->period == 0) {
                // A remover waiting for this transaction makes the final call.
                if (!task->removalPending) ++tally_.ended[IndexOf(task->taskClass)];
                task->state = kTaskReady;
                task->deleted = kTaskDeleted;
                UnlinkTask(task);
            } else {
                PlaceAfterTransaction(task);
            }
        }
        if (isLast) break;
        task = next;
    }
    if (dropNode && transactionNode_ != 0) {
        DropNodeTasks(transactionNode_);
    } else {
        CompactAll();
    }
}

// Collects the node's tasks from tail to head, marking each deleted and pending removal and
// skipping any already pending, then makes the final call on each; every pool's busy count stays
// raised meanwhile.
void TaskScheduler::DropNodeTasks(uint8_t node) {
    for (TaskPool& pool : pools_)
        ++pool.busy;
    // Taken from the tail first; records never move, so the list may change meanwhile.
    CommTask* dropped[kTotalTaskCapacity];
    int count = 0;
    CommTask* tail = nodeHead_[node];
    while (tail != nullptr && tail->nodeNext != nullptr)
        tail = tail->nodeNext;
    for (CommTask* t = tail; t != nullptr; t = t->nodePrev) {
        if (t->removalPending) continue;
        t->deleted = kTaskDeleted;
        t->removalPending = true;
        dropped[count++] = t;
    }
    for (int i = 0; i < count; ++i)
        RemoveWithFinalCall(dropped[i]);
    for (TaskPool& pool : pools_)
        --pool.busy;
    CompactAll();
}

}  // namespace vantaro
