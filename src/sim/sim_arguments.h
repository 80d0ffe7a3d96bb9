#pragma once

#include <string>
#include <vector>

#include "sim/drive_option.h"
#include "sim/sim_line_options.h"

// The command line of vantaro-sim.
struct SimArguments {
    std::vector<DriveOption> drives;  // empty: the default set
    SimLineOptions line;
    std::string workbook;  // empty: the default workbook
    std::string link;      // a symbolic link to make to the device path
    bool verbose = false;
    bool help = false;
};

inline constexpr const char* kSimUsage =
    "usage: vantaro-sim [--drive ADDR:TYPE[:password=P]]... [--mode rtu|ascii7|ascii8]\n"
    "                   [--baud 38400|19200|9600|4800|2400|1200] [--parity N|O|E] [--pace]\n"
    "                   [--workbook PATH] [--link PATH] [--device PATH] [--verbose]\n";

// False, with the reason in error, for an unknown option, a missing or bad value, or an
// address given twice.
bool ParseSimArguments(const std::vector<std::string>& words, SimArguments& out,
                       std::string& error);
