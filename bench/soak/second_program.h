#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "comm/comm_engine.h"
#include "soak_figures.h"

namespace vantaro::soak {

// Another program on the tool's line: every few seconds vantaro-cli tries to read from the
// device the tool holds. While the tool is on-line it must be refused before it sends
// anything, with the tool named as the holder; a try that gets in is a failure.
class SecondProgram {
  public:
    SecondProgram(CCommEngine& engine, std::string devicePath, Figures& figures);
    ~SecondProgram();
    SecondProgram(const SecondProgram&) = delete;
    SecondProgram& operator=(const SecondProgram&) = delete;

    void Start();
    void Stop();

    long Tries() const { return tries_.load(); }
    long Refused() const { return refused_.load(); }
    // Tries while the tool was off the line (its device gone), which may get in.
    long WhileOffLine() const { return whileOffLine_.load(); }

  private:
    void Run();
    void TryOnce();

    CCommEngine& engine_;
    const std::string devicePath_;
    const std::string refusal_;
    Figures& figures_;
    std::atomic<long> tries_{0};
    std::atomic<long> refused_{0};
    std::atomic<long> whileOffLine_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace vantaro::soak
