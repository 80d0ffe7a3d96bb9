#pragma once

#include <array>
#include <cstdint>

#include "comm/clock.h"
#include "comm/comm_task.h"
#include "comm/engine_lock.h"
#include "comm/frame_link.h"
#include "comm/no_reply_counts.h"
#include "comm/task_class.h"
#include "comm/task_completion.h"

namespace vantaro {

inline constexpr int kWheelSlots = 20;
inline constexpr int kTickMs = 45;
inline constexpr int kWheelTurnMs = kWheelSlots * kTickMs;
inline constexpr uint32_t kMinPeriodMs = 45;

// Where a delay puts a task on the wheel.
struct WheelPlace {
    uint16_t slot;
    uint32_t due;
};
WheelPlace PlaceOnWheel(uint16_t currentSlot, uint32_t delayMs);

// Per class, the tasks accepted and the calls that ended one (after which the engine holds the
// task no more). Once nothing is queued, equal counts mean every task heard its end once.
struct TaskTally {
    std::array<uint64_t, kTaskClassCount> added{};
    std::array<uint64_t, kTaskClassCount> ended{};
};

// The ready queues, in the order the communication thread takes from them.
enum class ReadyQueue { Write, Read, Periodic };
inline constexpr ReadyQueue kReadyQueues[] = {ReadyQueue::Write, ReadyQueue::Read,
                                              ReadyQueue::Periodic};

// The tasks of the six classes: their records, the ready queues, each node's task list and the
// time wheel of the periodic tasks, all under the task lock. Any thread adds and removes tasks;
// the communication thread takes one transaction at a time and completes it; the periodic
// thread ticks the wheel. It knows nothing of the line.
class TaskScheduler {
  public:
    explicit TaskScheduler(Clock& clock);
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // 0, or -1 when refused: a bad class, node, function or completion, a full class.
    int Add(TaskClass taskClass, int node, int function, int reg, const Completion& done,
            int32_t value);
    // A one-shot read of one register that is never merged with its neighbours: a register
    // a drive may refuse is asked without the good ones around it.
    int AddLoneRead(TaskClass taskClass, int node, int reg, const Completion& done);
    // count tasks for registers firstReg on, all queued under one hold of the lock so that
    // the communication thread never starts on half a block; one record always stays free.
    // A count below 1 is refused, and a refused range queues nothing.
    int AddRange(TaskClass taskClass, int node, int function, int firstReg, int count,
                 const Completion& done, int32_t value);
    // A read repeated every period ms (at least 45); its first read is ready at once.
    int AddPeriodic(TaskClass taskClass, int node, int function, int reg, const Completion& done,
                    uint32_t period);
    // Not from a completion on the communication thread: these wait for running tasks.
    int Delete(TaskClass taskClass, int node, int function, int reg, const TaskOwner& owner,
               uint32_t period);
    int Cancel(TaskClass taskClass);
    // Ends every one-shot task of every class with result 0x8C, as Cancel does; periodic tasks
    // stay where they are.
    void CancelOneShot();
    int Suspend(TaskClass taskClass);
    int Resume(TaskClass taskClass);
    int32_t Count(TaskClass taskClass);
    TaskTally Tally();

    // Communication thread: the first ready task of the queue with its mergeable neighbours
    // becomes the transaction; false when the queue has none.
    bool Begin(ReadyQueue queue, Transaction& transaction);
    // Hands every task of the transaction its value and the result; a node that has stopped
    // answering then loses all its tasks.
    void Complete(int32_t result, const ReplyWords& reply, bool dropNode);

    // Periodic thread: one 45 ms tick of the wheel.
    void Tick();

    // Wakes a waiting communication thread; waits for a signal up to timeoutMs.
    void Wake() { taskEvent_.Signal(); }
    void WaitForWork(int timeoutMs) { taskEvent_.WaitFor(timeoutMs); }

  private:
    bool ValidAdd(TaskClass taskClass, int node, const Completion& done) const;
    CommTask* NewRecord(TaskClass taskClass);
    // A new record with the request and its completion; nullptr when the class is full.
    CommTask* NewTask(TaskClass taskClass, int node, int function, int reg, const Completion& done);
    int QueueTask(CommTask* task);
    void UnlinkTask(CommTask* task);
    TaskList& QueueOf(const CommTask* task);
    TaskList& Queue(ReadyQueue queue);
    TaskPool& PoolOf(TaskClass taskClass) { return pools_[IndexOf(taskClass)]; }
    void InsertInNodeList(CommTask* task);
    void RemoveFromNodeList(CommTask* task);
    void WaitUntilNotRunning(CommTask* task);
    void RemoveWithFinalCall(CommTask* task);
    void CompactPool(TaskPool& pool);
    // Ends the pool's tasks, or only its one-shot ones, with result 0x8C.
    void CancelInPool(TaskPool& pool, bool oneShotOnly);
    void CompactAll();
    CommTask* FirstRunnable(TaskList& queue);
    void DropNodeTasks(uint8_t node);
    void PlaceInWheel(CommTask* task, uint32_t delayMs);
    void PlaceAfterTransaction(CommTask* task);

    Clock& clock_;
    EngineLock taskLock_;
    TaskEvent taskEvent_;
    TaskPool pools_[kTaskClassCount];
    TaskList writeQueue_;
    TaskList readQueue_;
    TaskList periodicQueue_;
    TaskList wheel_[kWheelSlots];
    uint16_t currentSlot_ = 0;
    CommTask* nodeHead_[kNodeSlots] = {};
    // The running transaction.
    CommTask* firstTask_ = nullptr;
    CommTask* lastTask_ = nullptr;
    uint8_t transactionNode_ = 0;
    uint16_t transactionStart_ = 0;
    TaskTally tally_;
};

}  // namespace vantaro
