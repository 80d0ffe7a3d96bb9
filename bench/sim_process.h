#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vantaro {

// vantaro-sim in a process of its own, so that its pacing costs the measured program nothing.
// Ended (SIGTERM) and waited for when destroyed.
class SimProcess {
  public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess();

    // Runs program with arguments; false when it does not start or its first line names no
    // device.
    bool Start(const std::string& program, const std::vector<std::string>& arguments);
    const std::string& Device() const { return device_; }

  private:
    pid_t pid_ = -1;
    std::string device_;
};

}  // namespace vantaro
