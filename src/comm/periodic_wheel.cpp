// Periodic reads: the 20-slot time wheel turned by the periodic thread every 45 ms.
#include <mutex>

#include "comm/task_scheduler.h"

namespace vantaro {

// Due is counted from the start of the wheel's current turn. With 45 ms ticks and 20 slots, slot
// 15 and a delay of 450 give slot 10+15=25, wrapped to 5. Due becomes 450+675=1125 less one turn,
// since slot 5 comes up in the next turn.
WheelPlace PlaceOnWheel(uint16_t currentSlot, uint32_t delayMs) {
    // Whole turns in the delay drop out of the slot but stay in due. Tick takes one turn off due
    // each time it passes the task.
    uint32_t slot = (delayMs / kTickMs) % kWheelSlots + currentSlot;
    uint32_t due = delayMs + kTickMs * currentSlot;
    if (slot >= kWheelSlots) {
        due -= kWheelTurnMs;
        slot -= kWheelSlots;
    }
    return {static_cast<uint16_t>(slot), due};
}

int TaskScheduler::AddPeriodic(TaskClass taskClass, int node, int function, int reg,
                               const Completion& done, uint32_t period) {
    // Only reads (function 3) with at least the minimum period are taken; it also returns -1 when
    // NewTask gives no task.
    if (!ValidAdd(taskClass, node, done) || function != 3 || period < kMinPeriodMs) return -1;
    std::lock_guard lock(taskLock_);
    CommTask* task = NewTask(taskClass, node, 3, reg, done);
    if (task == nullptr) return -1;
    task->period = period;
    task->due = period;
    task->startTime = clock_.Now();
    return QueueTask(task);
}

void TaskScheduler::PlaceInWheel(CommTask* task, uint32_t delayMs) {
    const WheelPlace place = PlaceOnWheel(currentSlot_, delayMs);
    task->due = place.due;
    task->state = kTaskWaiting;
    task->wheelSlot = static_cast<int8_t>(place.slot);
    wheel_[place.slot].Append(task);
}

void TaskScheduler::PlaceAfterTransaction(CommTask* task) {
    periodicQueue_.Remove(task);
    task->state = kTaskWaiting;
    TaskPool& pool = PoolOf(task->taskClass);
    // A grouped class gathers its cycle in one slot: the first task sets groupSlot and groupDue,
    // and the rest join it. With count 3, the third sets groupComplete and restarts the counter.
    if (pool.grouped && pool.groupCounter != 0) {
        task->due = pool.groupDue;
        task->wheelSlot = static_cast<int8_t>(pool.groupSlot);
        wheel_[pool.groupSlot].Append(task);
        if (++pool.groupCounter >= pool.count) {
            pool.groupComplete = 1;
            pool.groupCounter = 0;
        }
        return;
    }
    // Time spent since Tick made the task ready counts against the period. A transaction longer
    // than the period gives a delay of 0.
    const int elapsed = ElapsedMs(task->startTime, clock_.Now());
    const uint32_t delay = elapsed < static_cast<int>(task->period)
                               ? task->period - static_cast<uint32_t>(elapsed)
                               : 0;
    PlaceInWheel(task, delay);
    if (pool.grouped) {
        pool.groupDue = task->due;
        if (++pool.groupCounter < pool.count) {
            pool.groupComplete = 0;
        } else {
            pool.groupComplete = 1;
            pool.groupCounter = 0;
        }
        pool.groupSlot = static_cast<uint16_t>(task->wheelSlot);
    }
}

void TaskScheduler::Tick() {
    const Clock::TimePoint t0 = clock_.Now();
    std::lock_guard lock(taskLock_);
    const uint16_t nextSlot = static_cast<uint16_t>((currentSlot_ + 1) % kWheelSlots);
    TaskList& slot = wheel_[currentSlot_];
    for (CommTask* task = slot.head; task != nullptr;) {
        CommTask* next = task->queueNext;
        TaskPool& pool = PoolOf(task->taskClass);
        // Deleted tasks are skipped and stay in the slot.
        if (task->deleted != kTaskLive) {
            task = next;
            continue;
        }
        if (task->due < static_cast<uint32_t>(kWheelTurnMs)) {
            slot.Remove(task);
            // A grouped class leaves only once its whole cycle is placed, so its reads go out
            // together.
            if (!pool.grouped || pool.groupComplete) {
                task->startTime = t0;
                task->state = kTaskReady;
                task->wheelSlot = -1;
                periodicQueue_.Append(task);
                taskEvent_.Signal();
            } else {
                // The class's cycle is still being collected: wait one more tick.
                task->due += kTickMs;
                // Slot 0 begins a new turn, so due, counted from a turn's start, loses one turn.
                if (nextSlot == 0) task->due -= kWheelTurnMs;
                task->wheelSlot = static_cast<int8_t>(nextSlot);
                wheel_[nextSlot].Append(task);
                pool.groupSlot = nextSlot;
                pool.groupDue = task->due;
            }
        } else {
            // Not due this turn: it stays in the same slot for another whole turn.
            task->due -= kWheelTurnMs;
            if (pool.grouped) pool.groupDue = task->due;
        }
        task = next;
    }
    currentSlot_ = nextSlot;
}

}  // namespace vantaro
