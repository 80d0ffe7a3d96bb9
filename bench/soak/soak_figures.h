#pragma once

#include <atomic>
#include <cstdio>
#include <string>

namespace vantaro::soak {

// What the soak counts while it runs, from any thread. A failure is anything the checks do
// not allow; the first few are printed as they happen.
class Figures {
  public:
    struct Counter {
        std::atomic<long> value{0};
        void operator++() { value.fetch_add(1); }
        void operator+=(long n) { value.fetch_add(n); }
        long Get() const { return value.load(); }
    };

    // Operations that hold the operation flag, as tried and as they ended well.
    Counter fetches, fetchesLoaded;
    Counter writes, writesConfirmed;
    // Writes reported failed that the drive took all the same.
    Counter writesTakenUnreported;
    Counter uploads, uploadsEnded, uploadsWritten;
    Counter downloads, downloadsCompleted, downloadWrites;
    Counter compares, comparesCompleted, comparesClean;
    Counter discoveries, drivesFound;
    Counter drops;
    // Values compared with what the drive holds, and those that differed.
    Counter valuesChecked, wrongValues;
    // Run commands whose chain must end once, and the ends seen.
    Counter runCommands, runCommandsEnded, runCommandsTaken;
    Counter setpointWrites, setpointsConfirmed;
    // Scope cycles drawn and monitor repaints.
    Counter analogCycles, terminalCycles, monitorRepaints;

    void Fail(const std::string& what) {
        const long n = failures_.value.fetch_add(1) + 1;
        if (n <= kPrintedFailures) std::fprintf(stderr, "tool_soak: FAILED: %s\n", what.c_str());
    }
    // A value reported as good that the drive does not hold.
    void WrongValue(const std::string& what) {
        ++wrongValues;
        Fail("wrong value: " + what);
    }
    long Failures() const { return failures_.Get(); }

  private:
    static constexpr long kPrintedFailures = 30;
    Counter failures_;
};

}  // namespace vantaro::soak
