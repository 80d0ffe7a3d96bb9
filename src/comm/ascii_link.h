#pragma once

#include "comm/frame_link.h"

namespace vantaro {

// ASCII framing (7 or 8 data bits alike): ':' then two hexadecimal digits per byte and the
// LRC, ended by CR LF.
class AsciiLink : public FrameLink {
  public:
    using FrameLink::FrameLink;

  private:
    void AppendChecksum() override;
    int32_t SendFrame() override;
    int32_t ReceiveFrame() override;
    int ReplyLimitMs() const override;
};

}  // namespace vantaro
