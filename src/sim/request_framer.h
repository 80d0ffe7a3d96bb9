#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/sim_line_options.h"

namespace vantaro::sim {

// Finds complete requests in the characters received by the simulated bus. This is the
// simulator's own reading of the line, deliberately not the tool's.
class RequestFramer {
  public:
    virtual ~RequestFramer() = default;
    // Takes one received character; true when it completed a request with a good checksum,
    // which Frame() then holds (node to last data byte, checksum removed).
    virtual bool Take(uint8_t ch) = 0;
    // The line has been quiet for a while: a partial frame is dropped, or taken whole when
    // its length could not be known from its function code.
    virtual bool OnSilence() = 0;
    virtual bool HasPartialFrame() const = 0;
    const std::vector<uint8_t>& Frame() const { return frame_; }

  protected:
    std::vector<uint8_t> frame_;
};

std::unique_ptr<RequestFramer> MakeRequestFramer(SimFraming framing);

// The characters that carry a reply on the line, checksum appended. corruptChecksum spoils
// the CRC or LRC so that the master must reject the reply.
std::vector<uint8_t> ReplyLineBytes(SimFraming framing, const std::vector<uint8_t>& frame,
                                    bool corruptChecksum);

}  // namespace vantaro::sim
