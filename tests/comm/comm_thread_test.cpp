/*
 * Runs a real CCommEngine, with its own threads, against a pseudo-terminal peer that answers RTU
 * function-3 reads. The constructor wires the engine to that peer's device, connects node 1 and
 * starts the engine, so every test begins with a live line. Results arrive on the engine's
 * threads, so tests poll with Eventually instead of checking at once. Each logged frame whose text
 * starts with "SendData" bumps sends_, which lets a test know a request is on the wire. The Tally
 * counts then check that every added task ended exactly once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "comm/posix_serial_port.h"
#include "comm/result_codes.h"
#include "engine_fixture.h"
#include "pty_peer.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

using namespace std::chrono_literals;

// Answers any RTU read with the register addresses as values; silent when told to be.
class ThreadedEngine : public ::testing::Test {
  protected:
    ThreadedEngine()
        : peer_(false, [this](const std::vector<uint8_t>& frame) {
              // An empty reply means no answer. The peer stays silent when silent_ is set, and for
              // any function other than 3, so writes are never answered.
              if (silent_.load() || frame[1] != 3) return std::vector<uint8_t>{};
              // The start register is big-endian in bytes 2–3, and the count comes from low byte 5
              // alone. For example, 01 03 01 00 00 0A gives start 0x0100 and count 10, so the
              // reply carries byte count 20 followed by 0x01 0x00, 0x01 0x01, and so on.
              const int start = frame[2] << 8 | frame[3];
              const int count = frame[5];
              std::vector<uint8_t> reply{frame[0], 3, static_cast<uint8_t>(2 * count)};
              for (int i = 0; i < count; ++i) {
                  reply.push_back(static_cast<uint8_t>((start + i) >> 8));
                  reply.push_back(static_cast<uint8_t>((start + i) & 0xFF));
              }
              return WithCrc(reply);
          }) {
        ports_.Set(0, peer_.DevicePath());
        engine_ = std::make_unique<CCommEngine>(settings_, ports_, ui_,
                                                std::make_unique<PosixSerialPort>(), clock_);
        // The owner pointer is &sends_, which NoteSend casts back to an atomic counter.
        engine_->SetFrameLogHook(NoteSend, &sends_);
        EXPECT_EQ(engine_->Connect(1), 0);
        EXPECT_TRUE(engine_->Start());
    }

    static void NoteSend(void* owner, const char* text, const uint8_t*, int32_t, int32_t, int32_t,
                         int32_t) {
        // rfind with position 0 is a prefix test, so only send entries count, not receive ones.
        if (std::string(text).rfind("SendData", 0) == 0) ++*static_cast<std::atomic<int>*>(owner);
    }

    // Waits for a condition the engine's threads bring about; fails after a generous limit.
    template <typename Condition>
    bool Eventually(Condition condition) {
        // This deadline only keeps a broken engine from hanging the test; a passing condition
        // returns long before it.
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Both counters are atomic because the peer's thread and the engine's threads touch them. They
    // are declared before peer_, so they are built before its lambda can run.
    std::atomic<bool> silent_{false};
    std::atomic<int> sends_{0};
    PtyPeer peer_;
    ScriptedUi ui_;
    SharedCommSettings settings_;
    PortMap ports_;
    SystemClock clock_;
    std::unique_ptr<CCommEngine> engine_;
    TaskRecorder recorder_;
};

TEST_F(ThreadedEngine, QueuedReadsComeBackFromTheThread) {
    ASSERT_EQ(engine_->AddTaskRange(TaskClass::Page, 1, 3, 0x0100, 20, recorder_.Tagged(), 0), 0);
    ASSERT_TRUE(Eventually([&] { return recorder_.Calls().size() == 20; }));
    for (const auto& call : recorder_.Calls()) {
        EXPECT_EQ(call.result, 0);
        // Each value equals its register because the peer echoes addresses as data.
        EXPECT_EQ(call.value, call.reg);
    }
    EXPECT_EQ(peer_.Requests(), 2);
}

TEST_F(ThreadedEngine, CancelDuringATransactionDeliversItsResultFirst) {
    // No reply will come, so the transaction can only end by timing out.
    silent_ = true;
    engine_->AddTask(TaskClass::Commands, 1, 3, 0x1001, recorder_.Tagged(), 0);
    // Waiting for the send makes the cancel land while the engine is waiting for that reply.
    ASSERT_TRUE(Eventually([&] { return sends_.load() == 1; }));
    // The calls are checked straight after CancelPool returns. That means the in-flight timeout
    // result must already have been delivered, ahead of the deletion.
    EXPECT_EQ(engine_->CancelPool(TaskClass::Commands), 0);
    const auto calls = recorder_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].result, result::kTimeout);
    EXPECT_EQ(calls[0].value, -1);
    EXPECT_EQ(calls[1].result, result::kDeleted);
    EXPECT_EQ(calls[1].value, 0);
    // Two calls, one end: the deletion's.
    const TaskTally tally = engine_->Tally();
    EXPECT_EQ(tally.added[IndexOf(TaskClass::Commands)], 1u);
    EXPECT_EQ(tally.ended[IndexOf(TaskClass::Commands)], 1u);
}

// A chain that queues its next read from each completion until it is told to stop.
struct Chain {
    CCommEngine* engine;
    std::atomic<bool> stop{false};
    std::atomic<int> completions{0};
    std::atomic<int> deleted{0};

    // Each completion queues the same node and register again. A deletion is counted and breaks
    // the chain, because it queues nothing.
    void Next(const Reply& reply) {
        if (reply.Deleted()) {
            ++deleted;
            return;
        }
        ++completions;
        if (!stop.load()) {
            engine->AddTask(TaskClass::Page, reply.node, 3, reply.reg, Bind<&Chain::Next>(*this),
                            0);
        }
    }
};

TEST_F(ThreadedEngine, CancellingAgainstACompletionThatAddsDoesNotDeadlock) {
    Chain chain{engine_.get()};
    for (int round = 0; round < 5; ++round) {
        const int before = chain.completions.load();
        engine_->AddTask(TaskClass::Page, 1, 3, 0x0200, Bind<&Chain::Next>(chain), 0);
        // Three links per round show the chain is running before it is cancelled. CancelPool then
        // races a completion that is itself calling AddTask.
        ASSERT_TRUE(Eventually([&] { return chain.completions.load() >= before + 3; }));
        EXPECT_EQ(engine_->CancelPool(TaskClass::Page), 0);
    }
    // The stop flag is set first, so a completion that lands after the final cancel does not start
    // a new link.
    chain.stop = true;
    engine_->CancelPool(TaskClass::Page);
    ASSERT_TRUE(Eventually([&] { return engine_->PoolCount(TaskClass::Page) == 0; }));
    // Every round's cancel deletes at least the link that was waiting, so five rounds give at
    // least five deletions.
    EXPECT_GE(chain.deleted.load(), 5);
    // Every link of the chain ended once, by its reply or by the cancel.
    const TaskTally tally = engine_->Tally();
    EXPECT_EQ(tally.ended[IndexOf(TaskClass::Page)], tally.added[IndexOf(TaskClass::Page)]);
}

TEST_F(ThreadedEngine, PeriodicReadsRepeatUntilDeleted) {
    // The trailing 45 must be passed again to DeleteTask, together with node, function, register
    // and owner, to name the same task.
    ASSERT_EQ(engine_->AddPeriodicTask(TaskClass::Monitor, 1, 3, 0x1001, recorder_.Tagged(), 45),
              0);
    ASSERT_TRUE(Eventually([&] { return recorder_.Calls().size() >= 4; }));
    EXPECT_EQ(engine_->DeleteTask(TaskClass::Monitor, 1, 3, 0x1001, recorder_.Owner(), 45), 0);
    const auto calls = recorder_.Calls();
    // Only the final call is the deletion; every earlier one is a periodic reply, valued 0x1001 by
    // the peer.
    EXPECT_EQ(calls.back().result, result::kDeleted);
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i].value, 0x1001);
}

TEST_F(ThreadedEngine, ListenModeSuspendsTheClassesAndMasterModeResumesThem) {
    engine_->AddPeriodicTask(TaskClass::Monitor, 1, 3, 0x1001, recorder_.Tagged(), 45);
    ASSERT_TRUE(Eventually([&] { return recorder_.Calls().size() >= 1; }));
    settings_.Store({.WorkMode = kWorkModeListen});
    engine_->ApplySettings();
    // ApplySettings takes effect on the engine's thread, so the new mode is awaited.
    ASSERT_TRUE(Eventually([&] { return engine_->EngineSettings().WorkMode == kWorkModeListen; }));
    const int sendsInListen = sends_.load();
    std::this_thread::sleep_for(200ms);
    EXPECT_LE(sends_.load(), sendsInListen + 1);  // at most the transaction under way
    // Empty settings restore the defaults. The test expects periodic calls to resume under them.
    settings_.Store({});
    engine_->ApplySettings();
    const size_t before = recorder_.Calls().size();
    ASSERT_TRUE(Eventually([&] { return recorder_.Calls().size() > before + 2; }));
}

}  // namespace

}  // namespace vantaro
