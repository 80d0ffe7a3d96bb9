// Feeds arbitrary reply bytes to the receive path through the in-memory line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "comm/comm_engine.h"
#include "comm/single_transaction.h"
#include "fake_serial_port.h"
#include "manual_clock.h"
#include "shell/console_ui.h"

namespace {

// Messages of a failed configuration are not what is fuzzed here.
class SilentUi : public ConsoleUi {
  public:
    SilentUi() : ConsoleUi(stderr) {}
    void message(const std::string&) override {}
};

void CheckLog(void*, const char* text, const uint8_t* frame, int32_t length, int32_t, int32_t,
              int32_t) {
    // Touch what the hook is given, so that a bad length or text is caught here.
    volatile uint8_t sink = 0;
    for (int32_t i = 0; i < length; ++i)
        sink = sink ^ frame[i];
    while (*text)
        sink = sink ^ static_cast<uint8_t>(*text++);
}

}  // namespace

// Byte 0: bit 0 ASCII, bit 1 listen mode, bits 2-5 register count - 1, bit 6 function 6,
// bit 7 stop flag. Byte 1: baud index. The rest arrives on the line; a byte 0xFE delays the
// byte after the next by (next * 8) ms.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t control = data[0];
    ManualClock clock;
    SilentUi ui;
    SharedCommSettings settings;
    settings.Store({.BaudIndex = data[1] % 6,
                    .ByteMode = (control & 1) ? 1 : 0,
                    .WorkMode = (control & 2) ? 1 : 0});
    PortMap ports;
    auto port = std::make_unique<FakeSerialPort>(clock);
    FakeSerialPort* line = port.get();
    CCommEngine engine(settings, ports, ui, std::move(port), clock);
    engine.SetFrameLogHook(CheckLog, nullptr);
    if (engine.Connect(1) != 0) return 0;

    for (size_t i = 2; i < size; ++i) {
        if (data[i] == 0xFE && i + 2 < size) {
            line->Feed(std::vector<uint8_t>{data[i + 2]}, data[i + 1] * 8);
            i += 2;
        } else {
            line->Feed(std::vector<uint8_t>{data[i]});
        }
    }
    if (control & 0x80) engine.SetStopFlag();
    const Transaction request{.node = 1,
                              .registerCount = static_cast<uint8_t>(((control >> 2) & 0x0F) + 1),
                              .startRegister = 0x1000,
                              .function = static_cast<uint8_t>((control & 0x40) ? 6 : 3)};
    if (control & 2) {
        engine.ReciveData();
    } else {
        const int32_t code = RunSingleTransaction(engine, request);
        if (code == 0 && request.function == 3) {
            for (int r = 0; r < request.registerCount; ++r)
                (void)engine.ReplyRegister(r);
        }
    }
    return 0;
}
