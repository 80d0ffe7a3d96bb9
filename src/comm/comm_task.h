#pragma once

#include <cstdint>
#include <memory>

#include "comm/clock.h"
#include "comm/task_class.h"
#include "comm/task_completion.h"

namespace vantaro {

inline constexpr int kMaxTaskNode = 247;

enum TaskDeleted : int32_t { kTaskLive = 0, kTaskDeleted = 1, kTaskSuspended = 2 };
enum TaskState : int32_t { kTaskWaiting = 0, kTaskReady = 1, kTaskRunning = 2 };

// One register of one node to read, or one value to write.
struct CommTask {
    uint8_t node = 0;
    uint8_t function = 0;
    uint16_t reg = 0;
    TaskCallback callback = nullptr;
    uintptr_t context1 = 0;
    uintptr_t context2 = 0;
    int32_t value = 0;
    TaskClass taskClass = TaskClass::Page;
    uint32_t period = 0;  // 0 for a one-shot task
    uint32_t due = 0;     // place on the time wheel
    bool alone = false;   // a read never merged with its neighbours
    int32_t deleted = kTaskLive;
    int32_t state = kTaskReady;
    Clock::TimePoint startTime{};

    CommTask* nodePrev = nullptr;
    CommTask* nodeNext = nullptr;
    CommTask* queuePrev = nullptr;
    CommTask* queueNext = nullptr;

    // Bookkeeping of the store: the record holds a task, the wheel slot it waits in, and
    // whether a delete or cancel still owes it its final call.
    bool inUse = false;
    bool inList = false;
    int8_t wheelSlot = -1;
    bool removalPending = false;

    // Finished: completed or removed, only waiting for its record to be reclaimed.
    bool Finished() const { return deleted == kTaskDeleted && !inList && !removalPending; }

    void Call(int32_t callValue, int32_t result) const {
        callback(context1, context2, node, function, reg, callValue, result);
    }
};

// A doubly linked list through the tasks' queue links.
struct TaskList {
    CommTask* head = nullptr;
    CommTask* tail = nullptr;

    void Append(CommTask* task);
    void Remove(CommTask* task);
};

// The store of one task class. Records never move: a finished record is reclaimed in place,
// so pointers to tasks stay valid while a canceller waits with the lock released.
struct TaskPool {
    std::unique_ptr<CommTask[]> records;
    int32_t capacity = 0;
    int32_t count = 0;  // records in use, finished ones included until reclaimed
    int32_t busy = 0;   // while non-zero no record is reclaimed

    // Grouping: the periodic tasks of the class are made ready together.
    bool grouped = false;
    uint16_t groupSlot = 0;
    uint32_t groupDue = 0;
    int32_t groupCounter = 0;
    int32_t groupComplete = 0;
};

}  // namespace vantaro
