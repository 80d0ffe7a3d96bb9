// Joining ready reads of one node into one request, and handing each task its result.
#include <mutex>

#include "comm/comm_engine.h"
#include "comm/result_codes.h"

namespace {
bool Mergeable(const CommTask* candidate, const CommTask* first) {
    return candidate->deleted == kTaskLive && candidate->state == kTaskReady &&
           candidate->function == first->function;
}
}  // namespace

void CCommEngine::BeginTransaction(CommTask* task) {
    task->state = kTaskRunning;
    firstTask_ = lastTask_ = task;
    Transaction& t = current_;
    t.node = task->node;
    t.registerCount = 1;
    t.startRegister = task->reg;
    t.function = task->function;
    t.value = static_cast<uint16_t>(task->value & 0xFFFF);
    t.category = task->taskClass;
    if (task->function != 3) return;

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

void CCommEngine::CompleteTransaction(int32_t result) {
    CommTask* task = firstTask_;
    const CommTask* last = lastTask_;
    firstTask_ = lastTask_ = nullptr;
    while (task != nullptr) {
        CommTask* next = task->nodeNext;
        const bool isLast = task == last;
        if (task->state == kTaskRunning) {
            int32_t value = -1;
            if (result == result::kOk) {
                if (current_.node == 0) {
                    value = task->value & 0xFFFF;  // nobody answers a broadcast
                } else if (task->function == 3) {
                    value = ReplyRegister(task->reg - current_.startRegister);
                } else {
                    value = ReplyEchoValue();
                }
            }
            task->callback(task->context1, task->context2, task->node, task->function, task->reg,
                           value, result);
            if (task->period == 0) {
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
}

void CCommEngine::DropNodeTasks(uint8_t node) {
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
    for (int c = 0; c < kTaskClassCount; ++c)
        CompactPool(c);
}
