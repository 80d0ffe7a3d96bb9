// Feeds arbitrary reply bytes to the receive path of both framings through the in-memory line.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comm/frame_link.h"
#include "comm/no_reply_counts.h"
#include "fake_serial_port.h"
#include "manual_clock.h"

namespace vantaro {

namespace {

void CheckLog(void*, const char* text, const uint8_t* frame, int32_t length, int32_t, int32_t,
              int32_t) {
    // Touch what the hook is given, so that a bad length or text is caught here.
    volatile uint8_t sink = 0;
    for (int32_t i = 0; i < length; ++i)
        sink = sink ^ frame[i];
    while (*text)
        sink = sink ^ static_cast<uint8_t>(*text++);
}

// Byte 0: bit 0 ASCII, bit 1 listen mode, bits 2-5 register count - 1, bit 6 function 6,
// bit 7 stop flag. Byte 1: baud index. The rest arrives on the line; a byte 0xFE delays the
// byte after the next by (next * 8) ms.
void FuzzReceive(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const uint8_t control = data[0];
    ManualClock clock;
    FakeSerialPort line(clock);
    if (line.Open("fuzz") != 0) return;
    const CommSettings settings{.BaudIndex = data[1] % 6,
                                .ByteMode = (control & 1) ? 1 : 0,
                                .WorkMode = (control & 2) ? 1 : 0};
    NoReplyCounts noReply;
    std::atomic<bool> stop{(control & 0x80) != 0};
    auto link = MakeFrameLink(line, clock, settings, {CheckLog, nullptr, &noReply, &stop});

    for (size_t i = 2; i < size; ++i) {
        if (data[i] == 0xFE && i + 2 < size) {
            line.Feed(std::vector<uint8_t>{data[i + 2]}, data[i + 1] * 8);
            i += 2;
        } else {
            line.Feed(std::vector<uint8_t>{data[i]});
        }
    }
    const Transaction request{.node = 1,
                              .registerCount = static_cast<uint8_t>(((control >> 2) & 0x0F) + 1),
                              .startRegister = 0x1000,
                              .function = static_cast<uint8_t>((control & 0x40) ? 6 : 3)};
    if (control & 2) {
        link->Receive();
        return;
    }
    const int32_t code = link->Exchange(request);
    if (code == 0 && request.function == 3) {
        for (int r = 0; r < request.registerCount; ++r)
            (void)link->Register(r);
    }
}

}  // namespace

}  // namespace vantaro

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantaro::FuzzReceive(data, size);
    return 0;
}
