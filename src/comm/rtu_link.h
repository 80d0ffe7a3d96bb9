#pragma once

#include "comm/frame_link.h"

namespace vantaro {

// RTU framing: binary bytes with a CRC; the reply ends at a silence longer than the
// inter-byte limit.
class RtuLink : public FrameLink {
  public:
    using FrameLink::FrameLink;

  private:
    void AppendChecksum() override;
    int32_t SendFrame() override;
    int32_t ReceiveFrame() override;
    int ReplyLimitMs() const override;
    int InterByteLimit(int byteNumber) const;
};

}  // namespace vantaro
