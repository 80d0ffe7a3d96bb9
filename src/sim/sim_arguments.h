#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/drive_option.h"
#include "sim/sim_faults.h"
#include "sim/sim_line_options.h"

namespace vantaro::sim {

// The command line of vantaro-sim.
struct SimArguments {
    std::vector<DriveOption> drives;  // empty: the default set
    std::map<uint8_t, SimFaults> faults;
    SimLineOptions line;
    std::string workbook;  // empty: the default workbook
    std::string link;      // a symbolic link to make to the device path
    bool verbose = false;
    bool help = false;
};

inline constexpr const char* kSimUsage =
    "usage: vantaro-sim [--drive ADDR:TYPE[:password=P]]... [--mode rtu|ascii7|ascii8]\n"
    "                   [--baud 38400|19200|9600|4800|2400|1200] [--parity N|O|E] [--pace]\n"
    "                   [--fault ADDR:KIND[=VALUE]]... [--workbook PATH] [--link PATH]\n"
    "                   [--device PATH] [--verbose]\n"
    "fault kinds: silent, delay=MS, bad-checksum=N (every Nth reply), wrong-address,\n"
    "             garbage=N (bytes before each reply), overlong, exception=REG/CODE,\n"
    "             answer=N (then silent), unplug (the line closes at the next request)\n";

// False, with the reason in error, for an unknown option, a missing or bad value, or an
// address given twice.
bool ParseSimArguments(const std::vector<std::string>& words, SimArguments& out,
                       std::string& error);

}  // namespace vantaro::sim
