/*
 * Starts a default simulated bus with no live tables, puts its device at COM1 and builds the
 * engine on it. Pump alternates posted work with engine passes until a pass finds nothing to do.
 */
#include "engine_on_simulated_line.h"

#include "comm/posix_serial_port.h"

void EngineOnSimulatedLine::SetUp() {
    std::string error;
    bus = SimBus::Start({}, {}, error);
    ASSERT_TRUE(bus) << error;
    ports.Set(0, bus->DevicePath());
    engine = std::make_unique<CCommEngine>(settings, ports, ui, std::make_unique<PosixSerialPort>(),
                                           clock);
}

void EngineOnSimulatedLine::Pump() {
    ui.RunPosted();
    while (engine->RunOnePass())
        ui.RunPosted();
    ui.RunPosted();
}
