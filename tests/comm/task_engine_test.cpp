#include <gtest/gtest.h>

#include <set>

#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "engine_fixture.h"
#include "task_recorder.h"

namespace {

struct Request {
    uint8_t node;
    uint8_t function;
    uint16_t start;
    uint16_t countOrValue;
    bool operator==(const Request&) const = default;
};

// An engine on the in-memory line whose drives answer every read with the register address
// as its value and echo every write; nodes in `silent` never answer.
class TaskEngine : public EngineOnFakeLine {
  protected:
    void SetUp() override {
        Open();
        port->Respond([this](const std::vector<uint8_t>& frame) {
            const Request r{frame[0], frame[1], static_cast<uint16_t>(frame[2] << 8 | frame[3]),
                            static_cast<uint16_t>(frame[4] << 8 | frame[5])};
            requests.push_back(r);
            if (silent.count(r.node) || r.node == 0) return std::vector<uint8_t>{};
            if (r.function != 3)
                return WithCrc(std::vector<uint8_t>(frame.begin(), frame.begin() + 6));
            std::vector<uint8_t> reply{r.node, 3, static_cast<uint8_t>(2 * r.countOrValue)};
            for (int i = 0; i < r.countOrValue; ++i) {
                reply.push_back(static_cast<uint8_t>((r.start + i) >> 8));
                reply.push_back(static_cast<uint8_t>((r.start + i) & 0xFF));
            }
            return WithCrc(reply);
        });
    }

    int Drain() {
        int passes = 0;
        while (engine->RunOnePass())
            ++passes;
        return passes;
    }

    int Read(int taskClass, int node, int reg) {
        return engine->AddTask(taskClass, node, 3, reg, TaskRecorder::Callback, recorder.Context(),
                               0, 0);
    }

    std::vector<Request> requests;
    std::set<uint8_t> silent;
    TaskRecorder recorder;
};

TEST_F(TaskEngine, AdjacentReadsShareOneRequest) {
    Read(0, 1, 0x1000);
    Read(0, 1, 0x1001);
    Read(0, 1, 0x1003);
    Drain();
    EXPECT_EQ(requests, (std::vector<Request>{{1, 3, 0x1000, 2}, {1, 3, 0x1003, 1}}));
    ASSERT_EQ(recorder.Calls().size(), 3u);
    for (const auto& call : recorder.Calls()) {
        EXPECT_EQ(call.result, 0);
        EXPECT_EQ(call.value, call.reg);
    }
}

TEST_F(TaskEngine, TwentyAscendingReadsGiveSixteenAndFour) {
    ASSERT_EQ(
        engine->AddTaskRange(0, 1, 3, 0, 20, TaskRecorder::Callback, recorder.Context(), 0, 0), 0);
    Drain();
    EXPECT_EQ(requests, (std::vector<Request>{{1, 3, 0, 16}, {1, 3, 16, 4}}));
    EXPECT_EQ(recorder.Calls().size(), 20u);
    EXPECT_EQ(engine->PoolCount(0), 0);
}

TEST_F(TaskEngine, TasksOnOneRegisterShareIt) {
    Read(0, 1, 0x2000);
    Read(4, 1, 0x2000);
    Drain();
    EXPECT_EQ(requests, (std::vector<Request>{{1, 3, 0x2000, 1}}));
    ASSERT_EQ(recorder.Calls().size(), 2u);
    EXPECT_EQ(recorder.Calls()[1].value, 0x2000);
}

TEST_F(TaskEngine, WriteOvertakesQueuedReads) {
    Read(0, 1, 0x0100);
    Read(0, 2, 0x0100);
    engine->AddTask(3, 2, 6, 0x1000, TaskRecorder::Callback, recorder.Context(), 0, 1);
    Drain();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], (Request{2, 6, 0x1000, 1}));
    EXPECT_EQ(recorder.Calls()[0].value, 1);
}

TEST_F(TaskEngine, RangeKeepsOneRecordFree) {
    auto range = [&](int count) {
        return engine->AddTaskRange(3, 1, 3, 0, count, TaskRecorder::Callback, recorder.Context(),
                                    0, 0);
    };
    EXPECT_EQ(range(20), -1);
    EXPECT_EQ(engine->PoolCount(3), 0);
    EXPECT_EQ(range(19), 0);
    EXPECT_EQ(engine->PoolCount(3), 19);
}

TEST_F(TaskEngine, RefusedAdds) {
    const TaskCallback cb = TaskRecorder::Callback;
    const uintptr_t ctx = recorder.Context();
    EXPECT_EQ(engine->AddTask(0, 1, 16, 0x1000, cb, ctx, 0, 0), -1);
    EXPECT_EQ(engine->AddTask(6, 1, 3, 0x1000, cb, ctx, 0, 0), -1);
    EXPECT_EQ(engine->AddTask(0, 248, 3, 0x1000, cb, ctx, 0, 0), -1);
    EXPECT_EQ(engine->AddTask(0, 1, 3, 0x1000, nullptr, ctx, 0, 0), -1);
    EXPECT_EQ(engine->AddPeriodicTask(4, 1, 6, 0x1000, cb, 1000, ctx, 0), -1);
    EXPECT_EQ(engine->AddPeriodicTask(4, 1, 3, 0x1000, cb, 44, ctx, 0), -1);
    EXPECT_EQ(engine->AddPeriodicTask(4, 1, 3, 0x1000, cb, 45, ctx, 0), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(engine->AddPeriodicTask(1, 1, 3, i, cb, 45, ctx, 0), 0);
    EXPECT_EQ(engine->AddPeriodicTask(1, 1, 3, 9, cb, 45, ctx, 0), -1);  // class 1 holds 5

    settings.Store({.WorkMode = kWorkModeListen});
    engine->ApplySettings();
    engine->ApplyChangedSettings();
    EXPECT_EQ(engine->AddTask(0, 1, 3, 0x1000, cb, ctx, 0, 0), -1);

    engine->Connect(0);
    EXPECT_EQ(engine->AddTask(0, 1, 3, 0x1000, cb, ctx, 0, 0), -1);
    EXPECT_EQ(engine->AddPeriodicTask(4, 1, 3, 0x1000, cb, 1000, ctx, 0), -1);
}

void CountLoss(void* owner, uint8_t node) {
    static_cast<std::vector<uint8_t>*>(owner)->push_back(node);
}

TEST_F(TaskEngine, FourTimeoutsDropEveryTaskOfTheNode) {
    std::vector<uint8_t> lost;
    engine->SetNodeLostHook(CountLoss, &lost);
    silent = {5};
    Read(0, 5, 0x1000);
    Read(0, 5, 0x1002);
    Read(0, 5, 0x1004);
    Read(3, 5, 0x3016);
    Read(5, 5, 0x0100);
    engine->AddPeriodicTask(4, 5, 3, 0x2000, TaskRecorder::Callback, 1000, recorder.Context(), 0);
    Read(0, 6, 0x1000);
    Drain();

    EXPECT_EQ(lost, std::vector<uint8_t>{5});
    const auto calls = recorder.CallsFor(5);
    ASSERT_EQ(calls.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].result, result::kTimeout);
        EXPECT_EQ(calls[i].value, -1);
    }
    // The tasks still queued when the node was lost, from both other classes.
    EXPECT_EQ(calls[4].result, result::kDeleted);
    EXPECT_EQ(calls[5].result, result::kDeleted);
    EXPECT_EQ(calls[4].value, 0);
    EXPECT_EQ(recorder.CallsFor(6).size(), 1u);
    EXPECT_EQ(recorder.CallsFor(6)[0].result, 0);
    for (int c = 0; c < kTaskClassCount; ++c)
        EXPECT_EQ(engine->PoolCount(c), 0) << c;
}

TEST_F(TaskEngine, BroadcastCompletesWithoutAReply) {
    QueueRunCommand(*engine, 3, kBroadcastNode, RunCommand::CoastStop, TaskRecorder::Callback,
                    recorder.Context(), 0);
    Drain();
    ASSERT_EQ(recorder.Calls().size(), 1u);
    EXPECT_EQ(recorder.Calls()[0].result, 0);
    EXPECT_TRUE(port->ReadTimeouts().empty());
}

TEST_F(TaskEngine, ClosingTheChannelDeletesEveryTask) {
    Read(0, 1, 0x1000);
    engine->AddPeriodicTask(4, 1, 3, 0x1001, TaskRecorder::Callback, 500, recorder.Context(), 0);
    engine->Connect(0);
    ASSERT_EQ(recorder.Calls().size(), 2u);
    for (const auto& call : recorder.Calls())
        EXPECT_EQ(call.result, result::kDeleted);
    EXPECT_TRUE(requests.empty());
}

TEST_F(TaskEngine, DeleteFindsTheLiveTaskAndCallsItOnce) {
    engine->AddPeriodicTask(4, 1, 3, 0x1001, TaskRecorder::Callback, 500, recorder.Context(), 7);
    Drain();
    EXPECT_EQ(engine->DeleteTask(4, 1, 3, 0x1001, TaskRecorder::Callback, 500), 0);
    EXPECT_EQ(engine->DeleteTask(4, 1, 3, 0x1001, TaskRecorder::Callback, 500), -1);
    ASSERT_EQ(recorder.Calls().size(), 2u);
    EXPECT_EQ(recorder.Calls()[1].result, result::kDeleted);
    EXPECT_EQ(recorder.Calls()[1].context2, 7u);
    EXPECT_EQ(engine->PoolCount(4), 0);
}

TEST_F(TaskEngine, ParameterWriteWithoutStoringSetsBitFifteen) {
    QueueParameterWrite(*engine, 0, 1, 0x0105, 30, kEepromDoNotStore, TaskRecorder::Callback,
                        recorder.Context(), 0);
    QueueParameterWrite(*engine, 0, 1, 0x0105, 30, 0, TaskRecorder::Callback, recorder.Context(),
                        0);
    Drain();
    EXPECT_EQ(requests, (std::vector<Request>{{1, 6, 0x8105, 30}, {1, 6, 0x0105, 30}}));
}

TEST(RegisterMap, SetpointAndStatus) {
    EXPECT_EQ(SetpointFromRegister(0xFFFB), -5);
    EXPECT_EQ(SetpointToRegister(-10000), 0xD8F0);
    EXPECT_EQ(SetpointFromRegister(SetpointToRegister(10000)), 10000);
    EXPECT_FALSE(IsValidRunStatus(0));
    EXPECT_TRUE(IsValidRunStatus(5));
    EXPECT_FALSE(IsValidRunStatus(6));
    EXPECT_EQ(JogCommand(true, false), RunCommand::ForwardJog);
    EXPECT_EQ(JogCommand(false, false), RunCommand::ReverseJog);
    EXPECT_EQ(JogCommand(false, true), RunCommand::JogStop);
}

// The time wheel.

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

class PeriodicTasks : public TaskEngine {
  protected:
    // Ticks until something runs; returns the ticks taken and how many requests ran then.
    std::pair<int, int> TicksUntilRun(int limit = 400) {
        for (int ticks = 1; ticks <= limit; ++ticks) {
            engine->Tick();
            const size_t before = requests.size();
            if (Drain() > 0) return {ticks, static_cast<int>(requests.size() - before)};
        }
        return {-1, 0};
    }
};

TEST_F(PeriodicTasks, ShortestPeriodRunsAtTheNextTick) {
    engine->AddPeriodicTask(4, 1, 3, 0x1001, TaskRecorder::Callback, 45, recorder.Context(), 0);
    EXPECT_EQ(Drain(), 1);  // read at once
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TicksUntilRun().first, 1);
}

TEST_F(PeriodicTasks, PeriodOfASecondIsAboutTwentyTwoTicks) {
    engine->AddPeriodicTask(4, 1, 3, 0x1001, TaskRecorder::Callback, 1000, recorder.Context(), 0);
    EXPECT_EQ(Drain(), 1);
    for (int i = 0; i < 3; ++i) {
        const int ticks = TicksUntilRun().first;
        EXPECT_GE(ticks, 21);
        EXPECT_LE(ticks, 23);
    }
}

TEST_F(PeriodicTasks, GroupedClassBecomesReadyInOneTick) {
    for (int i = 0; i < 5; ++i) {
        engine->AddPeriodicTask(1, 1, 3, 0x10 * (i + 1), TaskRecorder::Callback, 200,
                                recorder.Context(), 0);
    }
    EXPECT_EQ(Drain(), 5);
    for (int cycle = 0; cycle < 3; ++cycle)
        EXPECT_EQ(TicksUntilRun().second, 5);
}

TEST_F(PeriodicTasks, SuspendedClassKeepsItsPlaceAndRunsAfterResume) {
    engine->AddPeriodicTask(4, 1, 3, 0x1001, TaskRecorder::Callback, 200, recorder.Context(), 0);
    Drain();
    engine->SuspendPool(4);
    for (int i = 0; i < 60; ++i)
        engine->Tick();
    EXPECT_EQ(Drain(), 0);
    engine->ResumePool(4);
    EXPECT_NE(TicksUntilRun(25).first, -1);
    EXPECT_EQ(engine->PoolCount(4), 1);
}

TEST_F(PeriodicTasks, FailedReadsArePlacedAgain) {
    silent = {1};
    engine->AddPeriodicTask(4, 1, 3, 0x1001, TaskRecorder::Callback, 45, recorder.Context(), 0);
    Drain();
    EXPECT_EQ(TicksUntilRun().first, 1);
    EXPECT_EQ(recorder.Calls()[0].result, result::kTimeout);
}

}  // namespace
