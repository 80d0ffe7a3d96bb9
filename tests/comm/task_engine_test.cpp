/*
 * Tests the task engine's queueing rules on an in-memory line whose scripted drives answer every
 * read and echo every write. Each request frame is decoded and recorded, so tests compare what
 * went on the wire with what the recorder's completions received. The cases cover merging adjacent
 * reads, lone reads, write priority, per-class capacity and argument checks, and dropping a node
 * after repeated time-outs. They also cover broadcasts, closing, deletion by owner, and the
 * register encodings.
 */
#include <gtest/gtest.h>

#include <set>

#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "engine_fixture.h"
#include "task_recorder.h"

namespace vantaro {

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
            // Bytes 2-3 and 4-5 are big-endian: the start register, then the count for a read or
            // the value for a write.
            const Request r{frame[0], frame[1], static_cast<uint16_t>(frame[2] << 8 | frame[3]),
                            static_cast<uint16_t>(frame[4] << 8 | frame[5])};
            requests.push_back(r);
            // Node 0 and nodes in silent get an empty answer, so no reply reaches the engine.
            if (silent.count(r.node) || r.node == 0) return std::vector<uint8_t>{};
            // Any function other than 3 is echoed as its first six bytes with a fresh CRC.
            if (r.function != 3)
                return WithCrc(std::vector<uint8_t>(frame.begin(), frame.begin() + 6));
            // A read reply carries the byte count 2·n, then each register's own address as its
            // value. For example, start 0x1000 with count 2 gives 01 03 04 10 00 10 01, then the
            // CRC.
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
        // Counts the passes that reported more work.
        while (engine->RunOnePass())
            ++passes;
        return passes;
    }

    int Read(TaskClass taskClass, int node, int reg) {
        return engine->AddTask(taskClass, node, 3, reg, recorder.Tagged(), 0);
    }

    std::vector<Request> requests;
    std::set<uint8_t> silent;
    TaskRecorder recorder;
};

TEST_F(TaskEngine, AdjacentReadsShareOneRequest) {
    Read(TaskClass::Page, 1, 0x1000);
    Read(TaskClass::Page, 1, 0x1001);
    Read(TaskClass::Page, 1, 0x1003);
    Drain();
    // 0x1000 and 0x1001 are contiguous, so they go as one count-2 request; the gap at 0x1002
    // leaves 0x1003 a request of its own.
    EXPECT_EQ(requests, (std::vector<Request>{{1, 3, 0x1000, 2}, {1, 3, 0x1003, 1}}));
    ASSERT_EQ(recorder.Calls().size(), 3u);
    for (const auto& call : recorder.Calls()) {
        EXPECT_EQ(call.result, 0);
        EXPECT_EQ(call.value, call.reg);
    }
}

TEST_F(TaskEngine, TwentyAscendingReadsGiveSixteenAndFour) {
    ASSERT_EQ(engine->AddTaskRange(TaskClass::Page, 1, 3, 0, 20, recorder.Tagged(), 0), 0);
    Drain();
    // Twenty contiguous registers split into 16 and 4.
    EXPECT_EQ(requests, (std::vector<Request>{{1, 3, 0, 16}, {1, 3, 16, 4}}));
    EXPECT_EQ(recorder.Calls().size(), 20u);
    // Completed one-shot tasks leave the pool.
    EXPECT_EQ(engine->PoolCount(TaskClass::Page), 0);
}

TEST_F(TaskEngine, TasksOnOneRegisterShareIt) {
    Read(TaskClass::Page, 1, 0x2000);
    Read(TaskClass::Monitor, 1, 0x2000);
    Drain();
    // The Page and Monitor tasks on one register share a single one-register request, and both
    // receive its value.
    EXPECT_EQ(requests, (std::vector<Request>{{1, 3, 0x2000, 1}}));
    ASSERT_EQ(recorder.Calls().size(), 2u);
    EXPECT_EQ(recorder.Calls()[1].value, 0x2000);
}

// A lone read is asked by itself, wherever it stands among ready neighbours, and those still
// share their requests as before; periodic neighbours too.
TEST_F(TaskEngine, LoneReadIsNeverMerged) {
    Read(TaskClass::Page, 1, 0x3004);
    ASSERT_EQ(engine->AddLoneRead(TaskClass::Monitor, 1, 0x3005, recorder.Tagged()), 0);
    Read(TaskClass::Page, 1, 0x3006);
    ASSERT_EQ(engine->AddPeriodicTask(TaskClass::Monitor, 1, 3, 0x3007, recorder.Tagged(), 1000),
              0);
    Drain();
    // 0x3004 goes alone because its neighbour 0x3005 is a lone read, and 0x3006 merges with the
    // periodic 0x3007 into one count-2 request.
    EXPECT_EQ(requests,
              (std::vector<Request>{{1, 3, 0x3004, 1}, {1, 3, 0x3005, 1}, {1, 3, 0x3006, 2}}));
    ASSERT_EQ(recorder.Calls().size(), 4u);
    EXPECT_EQ(recorder.Calls()[1].reg, 0x3005);
    EXPECT_EQ(recorder.Calls()[1].value, 0x3005);
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), 1);  // the periodic read stays
}

TEST_F(TaskEngine, WriteOvertakesQueuedReads) {
    Read(TaskClass::Page, 1, 0x0100);
    Read(TaskClass::Page, 2, 0x0100);
    engine->AddTask(TaskClass::Commands, 2, 6, 0x1000, recorder.Tagged(), 1);
    Drain();
    ASSERT_EQ(requests.size(), 3u);
    // The node-2 write from the Commands class goes out first although it was queued last, and its
    // echoed value 1 reaches the first completion.
    EXPECT_EQ(requests[0], (Request{2, 6, 0x1000, 1}));
    EXPECT_EQ(recorder.Calls()[0].value, 1);
}

TEST_F(TaskEngine, RangeKeepsOneRecordFree) {
    auto range = [&](int count) {
        return engine->AddTaskRange(TaskClass::Commands, 1, 3, 0, count, recorder.Tagged(), 0);
    };
    // A range of 20 in the Commands class is refused whole, queueing none of it, while 19 is
    // accepted in full.
    EXPECT_EQ(range(20), -1);
    EXPECT_EQ(engine->PoolCount(TaskClass::Commands), 0);
    EXPECT_EQ(range(19), 0);
    EXPECT_EQ(engine->PoolCount(TaskClass::Commands), 19);
}

// Only the low 8 bits of the count were once used: 0 and 256 queued nothing and said yes, and a
// caller counting the replies of its range waited for ever.
TEST_F(TaskEngine, RangeOfNoTaskOrBeyondAnyClassIsRefused) {
    // Zero, negative and above-255 counts are all refused, and nothing is queued or sent.
    for (int count : {0, 256, 257, -1}) {
        EXPECT_EQ(engine->AddTaskRange(TaskClass::Monitor, 1, 3, 0, count, recorder.Tagged(), 0),
                  -1)
            << count;
    }
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), 0);
    Drain();
    EXPECT_TRUE(requests.empty());
}

TEST_F(TaskEngine, RefusedAdds) {
    const Completion done = recorder.Tagged();
    const TaskClass page = TaskClass::Page;
    const TaskClass monitor = TaskClass::Monitor;
    // Refused in order are function 16, class index 6, node 248 and an empty completion. A
    // periodic task also refuses function 6 and a period of 44, while 45 is accepted.
    EXPECT_EQ(engine->AddTask(page, 1, 16, 0x1000, done, 0), -1);
    EXPECT_EQ(engine->AddTask(static_cast<TaskClass>(6), 1, 3, 0x1000, done, 0), -1);
    EXPECT_EQ(engine->AddTask(page, 248, 3, 0x1000, done, 0), -1);
    EXPECT_EQ(engine->AddTask(page, 1, 3, 0x1000, Completion{}, 0), -1);
    EXPECT_EQ(engine->AddPeriodicTask(monitor, 1, 6, 0x1000, done, 1000), -1);
    EXPECT_EQ(engine->AddPeriodicTask(monitor, 1, 3, 0x1000, done, 44), -1);
    EXPECT_EQ(engine->AddPeriodicTask(monitor, 1, 3, 0x1000, done, 45), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(engine->AddPeriodicTask(TaskClass::AnalogScope, 1, 3, i, done, 45), 0);
    // The analog scope's class holds five.
    EXPECT_EQ(engine->AddPeriodicTask(TaskClass::AnalogScope, 1, 3, 9, done, 45), -1);

    // Listen mode, once applied and given a pass, refuses new tasks, as a line closed by
    // Connect(0) does.
    settings.Store({.WorkMode = kWorkModeListen});
    engine->ApplySettings();
    engine->RunOnePass();
    EXPECT_EQ(engine->AddTask(page, 1, 3, 0x1000, done, 0), -1);

    engine->Connect(0);
    EXPECT_EQ(engine->AddTask(page, 1, 3, 0x1000, done, 0), -1);
    EXPECT_EQ(engine->AddPeriodicTask(monitor, 1, 3, 0x1000, done, 1000), -1);
}

// Node-lost hook that appends the lost node to the vector passed as owner.
void CountLoss(void* owner, uint8_t node) {
    static_cast<std::vector<uint8_t>*>(owner)->push_back(node);
}

TEST_F(TaskEngine, FourTimeoutsDropEveryTaskOfTheNode) {
    std::vector<uint8_t> lost;
    engine->SetNodeLostHook(CountLoss, &lost);
    silent = {5};
    Read(TaskClass::Page, 5, 0x1000);
    Read(TaskClass::Page, 5, 0x1002);
    Read(TaskClass::Page, 5, 0x1004);
    Read(TaskClass::Commands, 5, 0x3016);
    Read(TaskClass::Download, 5, 0x0100);
    engine->AddPeriodicTask(TaskClass::Monitor, 5, 3, 0x2000, recorder.Tagged(), 1000);
    Read(TaskClass::Page, 6, 0x1000);
    Drain();

    // Node 5 never answers. After four time-outs the hook reports it once, and the two tasks still
    // queued are deleted with value 0 instead of being sent.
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
    // Node 6's read still succeeds, and every class's pool, the periodic Monitor task's included,
    // ends empty.
    EXPECT_EQ(recorder.CallsFor(6).size(), 1u);
    EXPECT_EQ(recorder.CallsFor(6)[0].result, 0);
    for (int c = 0; c < kTaskClassCount; ++c)
        EXPECT_EQ(engine->PoolCount(TaskClassAt(c)), 0) << c;
}

// The first request after the line opened waits for it to go quiet (a read with a time-out);
// the broadcast after it waits for nothing.
TEST_F(TaskEngine, BroadcastCompletesWithoutAReply) {
    Read(TaskClass::Page, 1, 0x1000);
    Drain();
    const size_t reads = port->ReadTimeouts().size();
    // The first read time-out recorded is 500.
    EXPECT_EQ(port->ReadTimeouts().front(), 500);
    QueueRunCommand(*engine, TaskClass::Commands, kBroadcastNode, RunCommand::CoastStop,
                    recorder.Tagged());
    Drain();
    ASSERT_EQ(recorder.Calls().size(), 2u);
    EXPECT_EQ(recorder.Calls()[1].result, 0);
    // The broadcast adds no read time-out and still completes with 0.
    EXPECT_EQ(port->ReadTimeouts().size(), reads);
}

TEST_F(TaskEngine, ClosingTheChannelDeletesEveryTask) {
    Read(TaskClass::Page, 1, 0x1000);
    engine->AddPeriodicTask(TaskClass::Monitor, 1, 3, 0x1001, recorder.Tagged(), 500);
    // Closing completes both the one-shot and the periodic task as deleted, before any request
    // reaches the line.
    engine->Connect(0);
    ASSERT_EQ(recorder.Calls().size(), 2u);
    for (const auto& call : recorder.Calls())
        EXPECT_EQ(call.result, result::kDeleted);
    EXPECT_TRUE(requests.empty());
}

TEST_F(TaskEngine, DeleteFindsTheLiveTaskAndCallsItOnce) {
    // Tag 7 travels with the completion and comes back on the delete call.
    engine->AddPeriodicTask(TaskClass::Monitor, 1, 3, 0x1001, recorder.Tagged(7), 500);
    Drain();
    // A delete matches class, node, function, register, owner and period; a second delete finds
    // nothing and returns -1.
    EXPECT_EQ(engine->DeleteTask(TaskClass::Monitor, 1, 3, 0x1001, recorder.Owner(), 500), 0);
    EXPECT_EQ(engine->DeleteTask(TaskClass::Monitor, 1, 3, 0x1001, recorder.Owner(), 500), -1);
    ASSERT_EQ(recorder.Calls().size(), 2u);
    EXPECT_EQ(recorder.Calls()[1].result, result::kDeleted);
    EXPECT_EQ(recorder.Calls()[1].tag, 7u);
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), 0);
}

// Two owners with the same handler on the same register: each removes its own task only.
TEST_F(TaskEngine, DeleteRemovesOnlyTheNamedOwnersTask) {
    TaskRecorder other;
    engine->AddPeriodicTask(TaskClass::Monitor, 1, 3, 0x1001, recorder.Tagged(1), 500);
    engine->AddPeriodicTask(TaskClass::Monitor, 1, 3, 0x1001, other.Tagged(2), 500);
    Drain();
    // Only the other owner's task is removed; the recorder's task keeps its earlier result and
    // stays in the pool.
    EXPECT_EQ(engine->DeleteTask(TaskClass::Monitor, 1, 3, 0x1001, other.Owner(), 500), 0);
    EXPECT_EQ(engine->DeleteTask(TaskClass::Monitor, 1, 3, 0x1001, other.Owner(), 500), -1);
    ASSERT_EQ(other.Calls().size(), 2u);
    EXPECT_EQ(other.Calls()[1].result, result::kDeleted);
    ASSERT_EQ(recorder.Calls().size(), 1u);
    EXPECT_EQ(recorder.Calls()[0].result, result::kOk);
    EXPECT_EQ(engine->PoolCount(TaskClass::Monitor), 1);
}

TEST_F(TaskEngine, ParameterWriteWithoutStoringSetsBitFifteen) {
    // kEepromDoNotStore sets bit 15 of the register sent, so 0x0105 goes out as 0x8105, while flag
    // 0 sends 0x0105 unchanged.
    QueueParameterWrite(*engine, TaskClass::Page, 1, 0x0105, 30, kEepromDoNotStore,
                        recorder.Tagged());
    QueueParameterWrite(*engine, TaskClass::Page, 1, 0x0105, 30, 0, recorder.Tagged());
    Drain();
    EXPECT_EQ(requests, (std::vector<Request>{{1, 6, 0x8105, 30}, {1, 6, 0x0105, 30}}));
}

TEST(RegisterMap, SetpointAndStatus) {
    // Setpoints are 16-bit two's complement: 0xFFFB is -5, and -10000 is 65536 - 10000 = 55536 =
    // 0xD8F0.
    EXPECT_EQ(SetpointFromRegister(0xFFFB), -5);
    EXPECT_EQ(SetpointToRegister(-10000), 0xD8F0);
    EXPECT_EQ(SetpointFromRegister(SetpointToRegister(10000)), 10000);
    // Run status 5 is valid while 0 and 6 are not.
    EXPECT_FALSE(IsValidRunStatus(0));
    EXPECT_TRUE(IsValidRunStatus(5));
    EXPECT_FALSE(IsValidRunStatus(6));
    // JogCommand's second argument, when true, chooses the stop command over either direction.
    EXPECT_EQ(JogCommand(true, false), RunCommand::ForwardJog);
    EXPECT_EQ(JogCommand(false, false), RunCommand::ReverseJog);
    EXPECT_EQ(JogCommand(false, true), RunCommand::JogStop);
}

}  // namespace

}  // namespace vantaro
