#pragma once

#include <cstdint>
#include <map>

namespace vantaro::sim {

// Faults of one simulated drive; all off by default.
struct SimFaults {
    bool silent = false;                     // never answers
    int replyDelayMs = 0;                    // waits this long before answering
    int badChecksumEvery = 0;                // every Nth reply carries a wrong CRC or LRC
    bool wrongAddress = false;               // answers with another slave address
    int garbageBytes = 0;                    // noise sent just before each reply
    bool overlongReply = false;              // a reply of more than 1000 bytes
    std::map<uint16_t, uint8_t> exceptions;  // register -> exception code of any access to it
    int answerRequests = -1;                 // node loss: stops answering after this many requests
    bool unplugOnRequest = false;            // the line closes when a request reaches this drive
};

}  // namespace vantaro::sim
