/*
 * Turns the tool's numeric line settings and framing words into SimLineOptions, and turns options
 * back into a one-line description; each function works alone on the same option fields.
 */
#include "sim/sim_line_options.h"

namespace vantaro::sim {

bool ParseFraming(const std::string& word, SimFraming& framing) {
    if (word == "rtu") {
        framing = SimFraming::Rtu;
    } else if (word == "ascii7") {
        framing = SimFraming::Ascii7;
    } else if (word == "ascii8") {
        framing = SimFraming::Ascii8;
    } else {
        return false;
    }
    return true;
}

// Byte modes other than 1 and 2 keep the default RTU framing; pace and devicePath keep their
// defaults.
SimLineOptions LineLikeTool(int byteMode, int baud, char parity, bool echo) {
    SimLineOptions options;
    if (byteMode == 1) options.framing = SimFraming::Ascii7;
    if (byteMode == 2) options.framing = SimFraming::Ascii8;
    options.baud = baud;
    options.parity = parity;
    options.echo = echo;
    return options;
}

std::string DescribeLine(const SimLineOptions& options) {
    // Any framing that is neither RTU nor ASCII 7 is described as ASCII 8 bits.
    const char* framing = options.framing == SimFraming::Rtu      ? "RTU"
                          : options.framing == SimFraming::Ascii7 ? "ASCII 7 bits"
                                                                  : "ASCII 8 bits";
    return std::string(framing) + ", " + std::to_string(options.baud) + " baud, parity " +
           options.parity + (options.pace ? ", paced" : "") + (options.echo ? ", echoing" : "");
}

}  // namespace vantaro::sim
