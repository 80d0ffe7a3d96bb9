// scope_paint_bench: the time to paint one picture of a scope's frame, as large as the analog
// dialog shows it, on Qt's offscreen platform: the analog scope's five channels and the
// terminal scope's sixteen, a full screen of samples each; and the resident memory the
// scopes' charts take when opened and with full histories.
//
// usage: scope_paint_bench [FRAMES]
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <span>
#include <string>

#include "comm/posix_serial_port.h"
#include "config/workbook_path.h"
#include "scope/analog_scope.h"
#include "scope/terminal_scope.h"
#include "shell/app_context.h"
#include "ui/qt_ui.h"
#include "ui/scope/trace_frame.h"

namespace vantaro {

namespace {

using Steady = std::chrono::steady_clock;
// The frame is painted at this size to match the analog dialog.
constexpr int kWidth = 430;
constexpr int kHeight = 330;

// Scans the file word by word for "VmRSS:" and returns the number after it, in kB; returns −1 if
// the field is absent, and then the printed differences mean nothing.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

// Analog channels wave around mid-scale; terminals switch with periods of their own.
void Fill(ScopeSampler& sampler, bool terminals, int samples) {
    for (int c = 0; c < sampler.Channels(); ++c) {
        CTraceChart& chart = sampler.Chart(c);
        const double full = chart.Scale().fullScale;
        for (int i = 0; i < samples; ++i) {
            const double wave = std::sin(2 * std::numbers::pi * i / 50.0 + c);
            chart.AddSample(terminals ? (i / (c + 3)) % 2
                                      : static_cast<int32_t>(full / 2 + full * 0.4 * wave));
        }
    }
}

double MeanPaintMs(ScopeSampler& sampler, std::span<const ScopeColour> colours, int frames) {
    CTraceFrame frame(sampler, colours);
    frame.resize(kWidth, kHeight);
    frame.show();
    // The first render happens outside the timing, so one-off layout and allocation costs are left
    // out of the mean.
    QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
    frame.render(&image);
    const auto start = Steady::now();
    // Every frame is rendered into the same image, so no allocation per frame is measured.
    for (int i = 0; i < frames; ++i)
        frame.render(&image);
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count() / frames;
}

int Main(int argc, char** argv) {
    // At least one frame, since the mean divides by frames.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QtUi ui;
    std::unique_ptr<ConfigTables> tables = AppContext::LoadWorkbook(DefaultWorkbookPath(), ui);
    if (!tables) return 2;
    SystemClock clock;
    // An empty PortMap means no line is opened; the scopes are only filled and painted.
    AppContext context(std::move(tables), PortMap{}, ui, std::make_unique<PosixSerialPort>(),
                       clock);

    const long before = ResidentKb();
    AnalogScope& analog = context.Analog();
    TerminalScope& terminal = context.Terminal();
    analog.Open(1);
    terminal.Open(1);
    // All terminal channels are shown, so all sixteen are drawn.
    terminal.Sampler().SetShown(std::vector<bool>(TerminalScope::kChannels, true));
    const long opened = ResidentKb();

    // Each chart gets kTraceCapacity samples, filling its history before the third memory reading.
    Fill(analog.Sampler(), false, kTraceCapacity);
    Fill(terminal.Sampler(), true, kTraceCapacity);
    const long full = ResidentKb();

    // Each scope is painted with its own colour table, analog first.
    const double analogMs = MeanPaintMs(analog.Sampler(), kAnalogColours, frames);
    const double terminalMs = MeanPaintMs(terminal.Sampler(), kTerminalColours, frames);

    std::printf("one picture of a %dx%d px frame, mean of %d:\n", kWidth, kHeight, frames);
    std::printf("  analog scope, %d channels, %d samples shown of full histories: %.3f ms\n",
                AnalogScope::kChannels, kScopeSamplesPerScreen + 1, analogMs);
    std::printf("  terminal scope, %d channels, %d samples shown of full histories: %.3f ms\n",
                TerminalScope::kChannels, kScopeSamplesPerScreen + 1, terminalMs);
    std::printf("resident memory (VmRSS): %ld kB before opening the scopes\n", before);
    std::printf("  both opened (%d charts attached): %ld kB (+%ld kB)\n",
                AnalogScope::kChannels + TerminalScope::kChannels, opened, opened - before);
    std::printf("  every chart full (%d samples): %ld kB (+%ld kB)\n", kTraceCapacity, full,
                full - before);
    // Always 0: this bench only reports.
    return 0;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
