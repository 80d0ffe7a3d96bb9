#pragma once

#include <sys/types.h>

#include <functional>

namespace vantaro {

// A second program on the machine: a child process named name that runs hold (which opens
// what it holds and keeps it) and stays until this object ends. The child's copies of what
// hold captures are its own; the parent's stay untouched.
class HoldingProcess {
  public:
    HoldingProcess(const char* name, const std::function<bool()>& hold);
    ~HoldingProcess();
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // hold succeeded in the child.
    bool Holds() const { return holds_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holds_ = false;
};

}  // namespace vantaro
