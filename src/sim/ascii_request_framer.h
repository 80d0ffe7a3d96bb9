#pragma once

#include "sim/request_framer.h"

namespace vantaro::sim {

// ASCII: ':' starts a request, CR LF ends it; two hexadecimal digits a byte, LRC last.
class AsciiRequestFramer : public RequestFramer {
  public:
    explicit AsciiRequestFramer(bool sevenBits) : sevenBits_(sevenBits) {}
    bool Take(uint8_t ch) override;
    bool OnSilence() override { return false; }
    bool HasPartialFrame() const override { return inFrame_; }

  private:
    bool Finish();

    bool sevenBits_;
    bool inFrame_ = false;
    bool afterCr_ = false;
    std::vector<uint8_t> digits_;
};

std::vector<uint8_t> AsciiLineBytes(const std::vector<uint8_t>& frame, bool corruptChecksum);

}  // namespace vantaro::sim
