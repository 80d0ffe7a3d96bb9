// log_bench: what the frame log costs the communication thread per record (WriteLog with
// the post that carries the record to the user-interface thread), set against the time a
// one-register read takes on the line.
#include <chrono>
#include <cstdio>
#include <functional>

#include "base/console_ui.h"
#include "log/frame_log.h"

namespace vantaro {

namespace {

using Steady = std::chrono::steady_clock;

// Takes the posted work and drops it: what remains is the caller's side of the post.
class DroppingUi : public ConsoleUi {
  public:
    DroppingUi() : ConsoleUi(stdout) {}
    void post(std::function<void()> fn) override {
        if (fn) ++posted;
    }
    long posted = 0;
};

double NanosecondsPerRecord(FrameLog& log, bool success, int records) {
    static const uint8_t frame[] = {0x01, 0x03, 0x02, 0x00, 0x07, 0xF9, 0x86};
    const auto start = Steady::now();
    for (int i = 0; i < records; ++i)
        FrameLog::WriteLog(&log, "ReciveData success", frame, sizeof frame, success ? 1 : 0, 1, 0);
    return std::chrono::duration<double, std::nano>(Steady::now() - start).count() / records;
}

// A read of one register at the fastest rate: 8 bytes out, 7 back, 11 bits each, and the
// silence of 3.5 characters after each frame.
double ReadOnLineNanoseconds(int baud) {
    const double character = 11.0 / baud * 1e9;
    return (8 + 7 + 2 * 3.5) * character;
}

}  // namespace

int Main() {
    constexpr int kRecords = 1000000;
    DroppingUi ui;
    FrameLog log(ui);
    for (int module = 0; module < kLogModuleCount; ++module)
        log.Settings().SetModule(module, {true, false});

    NanosecondsPerRecord(log, true, kRecords / 10);  // warm the ring and the time zone
    const double logged = NanosecondsPerRecord(log, true, kRecords);
    log.Settings().SetModule(0, {true, true});
    const double filtered = NanosecondsPerRecord(log, true, kRecords);

    const double read = ReadOnLineNanoseconds(38400);
    std::printf("WriteLog, record kept and posted: %.0f ns per record\n", logged);
    std::printf("WriteLog, record filtered out:    %.0f ns per record\n", filtered);
    std::printf("one-register read at 38400 baud:  %.0f us on the line\n", read / 1000);
    std::printf("two records per read add %.4f %% to it\n", 100.0 * 2 * logged / read);
    return ui.posted > 0 ? 0 : 1;
}

}  // namespace vantaro

int main() {
    return vantaro::Main();
}
