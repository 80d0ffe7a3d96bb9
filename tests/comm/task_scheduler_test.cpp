/*
 * Tests the scheduler's time-wheel placement and its periodic tasks, with the test itself acting
 * as the communication thread. The fixture ticks the scheduler on a manual clock and takes each
 * ready periodic transaction. It advances the clock 30 ms per transaction and completes it with
 * answers built from the transaction itself. A recorder collects the completions so tests can
 * check what each task reported.
 */
#include <gtest/gtest.h>

#include <utility>

#include "comm/result_codes.h"
#include "comm/task_scheduler.h"
#include "manual_clock.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

// Each case gives the current slot and delay, and the slot and due value PlaceOnWheel must return.
// For example, current 10 with delay 500 must land in slot 1 due 50, and a zero delay from slot 7
// stays in slot 7 due 315.
TEST(TimeWheel, Placement) {
    struct Case {
        uint16_t current;
        uint32_t delay;
        uint16_t slot;
        uint32_t due;
    };
    const Case cases[] = {
        {10, 500, 1, 50},   {0, 0, 0, 0},   {7, 0, 7, 315},   {0, 44, 0, 44},       {0, 45, 1, 45},
        {0, 1000, 2, 1000}, {19, 45, 0, 0}, {5, 899, 4, 224}, {0, 10000, 2, 10000},
    };
    for (const Case& c : cases) {
        const WheelPlace place = PlaceOnWheel(c.current, c.delay);
        EXPECT_EQ(place.slot, c.slot) << c.current << " + " << c.delay;
        EXPECT_EQ(place.due, c.due) << c.current << " + " << c.delay;
    }
}

// Every register reads as its address.
class AddressWords : public ReplyWords {
  public:
    explicit AddressWords(const Transaction& transaction) : transaction_(transaction) {}
    uint16_t Register(int index) const override {
        return static_cast<uint16_t>(transaction_.startRegister + index);
    }
    uint16_t Echo() const override { return transaction_.value; }

  private:
    const Transaction& transaction_;
};

// Periodic tasks on the scheduler alone: the test is the communication thread, whose
// transactions each take 30 ms of the manual clock, and the periodic thread.
class PeriodicTasks : public ::testing::Test {
  protected:
    // Runs every ready periodic transaction; how many ran.
    int RunReady() {
        int ran = 0;
        Transaction transaction;
        // words refers to transaction, so each Complete answers from the transaction that Begin
        // has just filled.
        const AddressWords words(transaction);
        while (tasks.Begin(ReadyQueue::Periodic, transaction)) {
            ++ran;
            clock.Advance(30);
            // Completing with lineResult lets a test make every read fail.
            tasks.Complete(lineResult, words, false);
        }
        return ran;
    }

    // Ticks until something runs; the ticks taken and how many transactions ran then.
    std::pair<int, int> TicksUntilRun(int limit = 400) {
        for (int ticks = 1; ticks <= limit; ++ticks) {
            tasks.Tick();
            if (const int ran = RunReady(); ran > 0) return {ticks, ran};
        }
        // No run within limit ticks gives -1, which tests compare against.
        return {-1, 0};
    }

    ManualClock clock;
    TaskScheduler tasks{clock};
    TaskRecorder recorder;
    int32_t lineResult = result::kOk;
};

TEST_F(PeriodicTasks, ShortestPeriodRunsAtTheNextTick) {
    tasks.AddPeriodic(TaskClass::Monitor, 1, 3, 0x1001, recorder.Tagged(), 45);
    EXPECT_EQ(RunReady(), 1);  // read at once
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TicksUntilRun().first, 1);
    // The recorded value is 0x1001 because AddressWords answers the register with its own address.
    EXPECT_EQ(recorder.Calls().back().value, 0x1001);
}

TEST_F(PeriodicTasks, PeriodOfASecondIsAboutTwentyTwoTicks) {
    tasks.AddPeriodic(TaskClass::Monitor, 1, 3, 0x1001, recorder.Tagged(), 1000);
    EXPECT_EQ(RunReady(), 1);
    for (int i = 0; i < 3; ++i) {
        const int ticks = TicksUntilRun().first;
        EXPECT_GE(ticks, 21);
        EXPECT_LE(ticks, 23);
    }
}

TEST_F(PeriodicTasks, GroupedClassBecomesReadyInOneTick) {
    for (int i = 0; i < 5; ++i)
        tasks.AddPeriodic(TaskClass::AnalogScope, 1, 3, 0x10 * (i + 1), recorder.Tagged(), 200);
    EXPECT_EQ(RunReady(), 5);
    for (int cycle = 0; cycle < 3; ++cycle)
        EXPECT_EQ(TicksUntilRun().second, 5);
}

TEST_F(PeriodicTasks, SuspendedClassKeepsItsPlaceAndRunsAfterResume) {
    tasks.AddPeriodic(TaskClass::Monitor, 1, 3, 0x1001, recorder.Tagged(), 200);
    RunReady();
    tasks.Suspend(TaskClass::Monitor);
    // Sixty ticks pass while suspended. Nothing may become ready, yet the task must not be
    // dropped, which Count checks after resume.
    for (int i = 0; i < 60; ++i)
        tasks.Tick();
    EXPECT_EQ(RunReady(), 0);
    tasks.Resume(TaskClass::Monitor);
    EXPECT_NE(TicksUntilRun(25).first, -1);
    EXPECT_EQ(tasks.Count(TaskClass::Monitor), 1);
}

TEST_F(PeriodicTasks, FailedReadsArePlacedAgain) {
    lineResult = result::kTimeout;
    tasks.AddPeriodic(TaskClass::Monitor, 1, 3, 0x1001, recorder.Tagged(), 45);
    RunReady();
    EXPECT_EQ(TicksUntilRun().first, 1);
    EXPECT_EQ(recorder.Calls()[0].result, result::kTimeout);
    // A failed read reports -1 as its value, together with the timeout result.
    EXPECT_EQ(recorder.Calls()[0].value, -1);
}

}  // namespace

}  // namespace vantaro
