#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "comm/comm_engine.h"
#include "scripted_ui.h"
#include "sim/sim_bus.h"

// The tool's engine on a simulated line (COM1), its threads not started: the test thread
// is both the communication thread, one pass at a time, and the window thread, running
// what was posted, so that everything happens in a fixed order.
class EngineOnSimulatedLine : public ::testing::Test {
  protected:
    void SetUp() override;
    // Runs posted work and passes until nothing is left to do.
    void Pump();

    std::unique_ptr<SimBus> bus;
    ScriptedUi ui;
    SharedCommSettings settings;
    PortMap ports;
    SystemClock clock;
    std::unique_ptr<CCommEngine> engine;
};
