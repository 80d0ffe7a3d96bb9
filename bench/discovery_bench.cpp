// discovery_bench: the time "增加节点" takes to search addresses 1 to LAST on the simulated
// bus with five drives present (at 2, 30, 64, 128 and 200), through the tool's own wiring.
//
// usage: discovery_bench [LAST] [rtu|ascii]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "comm/posix_serial_port.h"
#include "config/config_workbook.h"
#include "scripted_ui.h"
#include "shell/app_context.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

// LAST comes from atoi with no bounds check and defaults to 247; a second argument of exactly
// "ascii" selects ASCII framing, and anything else keeps RTU.
int Main(int argc, char** argv) {
    const int last = argc > 1 ? std::atoi(argv[1]) : 247;
    const bool ascii = argc > 2 && std::string(argv[2]) == "ascii";

    sim::SimLineOptions line;
    line.framing = ascii ? sim::SimFraming::Ascii7 : sim::SimFraming::Rtu;
    line.pace = true;
    std::string error;
    auto bus = sim::SimBus::Start(line, {}, error);
    if (!bus) {
        std::fprintf(stderr, "discovery_bench: %s\n", error.c_str());
        return 2;
    }
    int present = 0;
    // Only the drives at addresses up to LAST are added, and present counts them, so the result
    // compares against the drives within range: LAST 100 adds 2, 30 and 64 and expects 3.
    for (uint8_t address : {2, 30, 64, 128, 200}) {
        if (address > last) continue;
        sim::SimDriveSetup setup;
        setup.address = address;
        bus->AddDrive(setup);
        ++present;
    }

    ScriptedUi ui;
    PortMap ports;
    ports.Set(0, bus->DevicePath());
    SystemClock clock;
    AppContext app(std::make_unique<ConfigTables>(), ports, ui, std::make_unique<PosixSerialPort>(),
                   clock);
    // ByteMode is 1 for ASCII and 0 for RTU, matching the framing the bus was started with, and it
    // is stored before Connect(1).
    app.Settings().Store({.ByteMode = ascii ? 1 : 0});
    if (app.Engine().Connect(1) != 0) return 2;

    ui.AnswerNodeRange(1, last);
    const auto start = std::chrono::steady_clock::now();
    app.Commands().OnAddNode();
    // Posted UI work runs between engine passes; the loop goes on while a pass did work or an
    // operation is still in progress, and the last RunPosted handles what the final pass posted,
    // so the time covers the whole search.
    do {
        ui.RunPosted();
    } while (app.Engine().RunOnePass() || app.Progress().OperationInProgress());
    ui.RunPosted();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int found = 0;
    // Presence is counted over 1..LAST, and the exit status is 0 only when that count equals the
    // drives added.
    for (int address = 1; address <= last; ++address)
        found += app.Nodes().IsPresent(address) ? 1 : 0;
    std::printf("%s discovery of 1..%d: %.2f s, %d of %d drives found\n", ascii ? "ASCII" : "RTU",
                last, seconds, found, present);
    return found == present ? 0 : 1;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
