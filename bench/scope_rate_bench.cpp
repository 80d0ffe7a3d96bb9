// scope_rate_bench: the analog scope's five channels on the simulated drive paced at 19200
// baud, through the tool's own wiring with the engine's threads. For each time base it
// samples a while and prints the cycle period achieved against the one asked for; the
// shortest time base whose samples come no more than 5% late is named at the end.
//
// usage: scope_rate_bench [CYCLES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "comm/comm_engine.h"
#include "paced_drive.h"
#include "scope/analog_scope.h"
#include "scripted_ui.h"
#include "shell/app_context.h"

namespace vantaro {

namespace {

constexpr double kKeptWithin = 1.05;

int Main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::max(5, std::atoi(argv[1])) : 25;
    ScriptedUi ui;
    auto drive = PacedDrive::Start(ui);
    if (!drive) return 2;
    AppContext& app = drive->App();
    if (!app.Start()) return 2;
    AnalogScope& scope = app.Analog();
    std::printf("five analog channels of node %d, %d cycles per time base, RTU at 19200 baud\n",
                PacedDrive::kNode, cycles);
    int shortestKept = -1;
    for (int base = kTimeBaseCount - 1; base >= 0; --base) {
        // The long time bases take minutes: the three shortest tell where the line gives out.
        if (base > 3) continue;
        scope.Open(PacedDrive::kNode);
        scope.OnTimeBase(base);
        scope.OnStart();
        const CTraceChart& chart = scope.Sampler().Chart(0);
        while (chart.Count() < cycles) {
            ui.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        scope.OnStop();
        ui.RunPosted();
        const int32_t last = chart.Count() - 1;
        // The first read runs at once, off the wheel's beat: the period is measured after it.
        const double period = static_cast<double>(scope.Sampler().CycleTimeMs(last) -
                                                  scope.Sampler().CycleTimeMs(1)) /
                              (last - 1);
        const double asked = kTimeBaseMs[base];
        std::printf("%-10s asked %5.0f ms, achieved %6.1f ms per sample (%.2f)\n",
                    kTimeBaseTexts[base], asked, period, period / asked);
        if (period <= asked * kKeptWithin) shortestKept = base;
    }
    if (shortestKept >= 0) {
        std::printf("shortest time base whose samples come no more than 5%% late: %s\n",
                    kTimeBaseTexts[shortestKept]);
    } else {
        std::printf("every time base up to 1s/div comes more than 5%% late\n");
    }
    return 0;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
