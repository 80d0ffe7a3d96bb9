/*
 * Chooses the request framer and the reply encoder for the line's framing. Rtu gets the RTU
 * versions; every other mode gets ASCII, with seven-bit reading only for Ascii7.
 */
#include "sim/request_framer.h"

#include "sim/ascii_request_framer.h"
#include "sim/rtu_request_framer.h"

namespace vantaro::sim {

std::unique_ptr<RequestFramer> MakeRequestFramer(SimFraming framing) {
    if (framing == SimFraming::Rtu) return std::make_unique<RtuRequestFramer>();
    return std::make_unique<AsciiRequestFramer>(framing == SimFraming::Ascii7);
}

std::vector<uint8_t> ReplyLineBytes(SimFraming framing, const std::vector<uint8_t>& frame,
                                    bool corruptChecksum) {
    // Any framing other than Rtu is encoded as ASCII.
    return framing == SimFraming::Rtu ? RtuLineBytes(frame, corruptChecksum)
                                      : AsciiLineBytes(frame, corruptChecksum);
}

}  // namespace vantaro::sim
