/*
 * Runs posted closures one at a time on a single thread that starts in the constructor, in the
 * order they were posted, and counts each one in ran_. Post appends to a queue guarded by the
 * mutex and wakes the thread. Call blocks the caller on a local flag until its closure has run.
 * RunUntil lets a closure that is already running on the thread keep draining the queue. Stop
 * stops new posts, and the thread ends only once the queue is empty.
 */
#include "window_thread.h"

namespace vantaro::soak {

namespace {
constexpr int kIdleWaitMs = 20;
}

// thread_ is the last member declared, so the mutex, the queue and the flags are built before Run
// starts.
WindowThread::WindowThread() : thread_([this] { Run(); }) {}

WindowThread::~WindowThread() {
    Stop();
}

bool WindowThread::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        // This check happens under the same lock that Stop uses to set the flag, so no work can
        // join the queue once Run may have decided to end.
        if (stopping_) return false;
        queue_.push_back(std::move(fn));
    }
    posted_.notify_one();
    return true;
}

void WindowThread::Call(const std::function<void()>& fn) {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    // The locals captured by reference stay valid because Call returns only after done is set.
    // When Post refuses the work, Call returns before waiting, so it never waits forever.
    const bool posted = Post([&] {
        fn();
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    if (!posted) return;
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

bool WindowThread::RunOne(int waitMs) {
    std::function<void()> fn;
    {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_for(lock, std::chrono::milliseconds(waitMs),
                              [this] { return !queue_.empty(); })) {
            return false;
        }
        fn = std::move(queue_.front());
        queue_.pop_front();
    }
    // fn runs with the lock released, so it may Post or call RunUntil without deadlocking.
    fn();
    ran_.fetch_add(1);
    return true;
}

bool WindowThread::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The time is checked only between pieces of work. A long piece can therefore overrun the
        // limit, while an empty queue costs at most 20 ms per round.
        if (std::chrono::steady_clock::now() >= end) return false;
        RunOne(kIdleWaitMs);
    }
    return true;
}

void WindowThread::Run() {
    for (;;) {
        if (RunOne(kIdleWaitMs)) continue;
        std::lock_guard lock(mutex_);
        if (stopping_ && queue_.empty()) return;
    }
}

void WindowThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_one();
    if (thread_.joinable()) thread_.join();
}

}  // namespace vantaro::soak
