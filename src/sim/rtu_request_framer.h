#pragma once

#include "sim/request_framer.h"

namespace vantaro::sim {

// RTU: the function code says how long a request is and the CRC must match. A request is
// recognised when its last byte arrives, wherever it starts in what was received, so that
// noise or a broken request ahead of it does not hide it.
class RtuRequestFramer : public RequestFramer {
  public:
    bool Take(uint8_t ch) override;
    bool OnSilence() override;
    bool HasPartialFrame() const override { return !buffer_.empty(); }

  private:
    // The full length of a request starting at offset: 0 while not yet known, -1 when its
    // function code does not tell.
    int ExpectedLength(size_t offset) const;
    bool AcceptWhole();

    std::vector<uint8_t> buffer_;
};

std::vector<uint8_t> RtuLineBytes(const std::vector<uint8_t>& frame, bool corruptChecksum);

}  // namespace vantaro::sim
