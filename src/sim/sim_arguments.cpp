/*
 * Parses the vantaro-sim command-line words into SimArguments. Flags without a value are set
 * directly. Every other word takes the next word as its value and hands it to its own parser, and
 * parsing stops at the first error. A set of drive addresses rejects a repeated address, faults
 * accumulate per address, and a later --mode, --baud, --parity, --workbook, --link or --device
 * replaces the earlier value.
 */
#include "sim/sim_arguments.h"

#include <set>

#include "sim/fault_option.h"

namespace vantaro::sim {

namespace {
bool ParseBaud(const std::string& text, int& baud) {
    // Only the exact decimal text matches: "9600" is accepted, "09600" is not.
    for (const int known : {38400, 19200, 9600, 4800, 2400, 1200}) {
        if (text == std::to_string(known)) {
            baud = known;
            return true;
        }
    }
    return false;
}
}  // namespace

bool ParseSimArguments(const std::vector<std::string>& words, SimArguments& out,
                       std::string& error) {
    std::set<int> addresses;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--pace") {
            out.line.pace = true;
            continue;
        }
        if (word == "--verbose") {
            out.verbose = true;
            continue;
        }
        if (word == "--help") {
            out.help = true;
            continue;
        }
        // Every word that is not a flag needs a following value. A last word without "--" is
        // reported as an unexpected argument.
        if (i + 1 >= words.size()) {
            error = word.rfind("--", 0) == 0 ? "option " + word + " needs a value"
                                             : "unexpected argument " + word;
            return false;
        }
        // The ++i consumes the value, so the loop does not read it again as an option.
        const std::string& value = words[++i];
        if (word == "--drive") {
            DriveOption drive;
            if (!ParseDriveOption(value, drive, error)) return false;
            // insert reports false in second when the address is already in the set.
            if (!addresses.insert(drive.address).second) {
                error = "drive address " + std::to_string(drive.address) + " is given twice";
                return false;
            }
            out.drives.push_back(drive);
        } else if (word == "--fault") {
            // Faults may name addresses that no --drive gives.
            if (!ParseFaultOption(value, out.faults, error)) return false;
        } else if (word == "--mode") {
            if (!ParseFraming(value, out.line.framing)) {
                error = "--mode must be rtu, ascii7 or ascii8";
                return false;
            }
        } else if (word == "--baud") {
            if (!ParseBaud(value, out.line.baud)) {
                error = "--baud must be 38400, 19200, 9600, 4800, 2400 or 1200";
                return false;
            }
        } else if (word == "--parity") {
            if (value != "N" && value != "O" && value != "E") {
                error = "--parity must be N, O or E";
                return false;
            }
            out.line.parity = value[0];
        } else if (word == "--workbook") {
            out.workbook = value;
        } else if (word == "--link") {
            out.link = value;
        } else if (word == "--device") {
            out.line.devicePath = value;
        } else {
            // The following word has already been taken as the value, so "--x 5" reports the
            // unknown option --x.
            error =
                word.rfind("--", 0) == 0 ? "unknown option " + word : "unexpected argument " + word;
            return false;
        }
    }
    return true;
}

}  // namespace vantaro::sim
