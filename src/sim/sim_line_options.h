#pragma once

#include <string>

namespace vantaro::sim {

enum class SimFraming { Rtu, Ascii7, Ascii8 };

// How the simulated bus meets the line: the same settings as the tool's.
struct SimLineOptions {
    SimFraming framing = SimFraming::Rtu;
    int baud = 19200;
    char parity = 'E';  // 'N', 'O' or 'E'
    // Sends each character at the baud rate (11 bits a character) and keeps the line quiet
    // for 3.5 characters before answering, as a drive on a real line does.
    bool pace = false;
    // Hands every character back as it arrives, before any answer, as an adapter that echoes
    // what the master sends does.
    bool echo = false;
    // Empty: a new pseudo-terminal pair; otherwise a real serial device (null-modem cable).
    std::string devicePath;
};

// The line of simulated drives for a tool that frames by this byte mode (0 RTU, 1 ASCII 7 bits,
// 2 ASCII 8 bits; any other RTU) at this baud rate and parity letter, and drops an adapter's
// echo or not: the same, so that the tool finds them whatever settings it starts with.
SimLineOptions LineLikeTool(int byteMode, int baud, char parity, bool echo);

// "RTU, 19200 baud, parity E", with ", paced" when paced and ", echoing" when it echoes.
std::string DescribeLine(const SimLineOptions& options);

// "rtu", "ascii7" or "ascii8"; false for any other word.
bool ParseFraming(const std::string& word, SimFraming& framing);

}  // namespace vantaro::sim
