#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/register_map.h"
#include "engine_fixture.h"
#include "log/frame_log.h"
#include "log/log_text.h"
#include "task_recorder.h"

namespace vantaro {

namespace {

// The engine on the in-memory line with the frame log as its log writer. Node 1 answers
// reads with 0x0007 and echoes writes; other nodes are silent.
class LogOnEngine : public EngineOnFakeLine {
  protected:
    void SetUp() override {
        Open();
        engine->SetFrameLogHook(FrameLog::WriteLog, &log);
        port->Respond([](const std::vector<uint8_t>& frame) {
            if (frame[0] != 1) return std::vector<uint8_t>{};
            if (frame[1] == kFunctionWrite)
                return WithCrc(std::vector<uint8_t>(frame.begin(), frame.begin() + 6));
            return WithCrc({1, 3, 2, 0x00, 0x07});
        });
    }

    void Drain() {
        while (engine->RunOnePass()) {
        }
    }

    // Each row as "message | bytes".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        LogRecord record;
        for (int32_t row = 0; log.Ring().RecordAtRow(row, record); ++row) {
            char bytes[kLogBytesTextSize];
            FormatLogBytes(record, bytes);
            rows.push_back(std::string(record.message) + " | " + bytes);
        }
        return rows;
    }

    FrameLog log{ui};
    TaskRecorder recorder;
};

TEST_F(LogOnEngine, EveryExchangeIsListedWhenModulesLogEverything) {
    for (int module = 0; module < kLogModuleCount; ++module)
        log.Settings().SetModule(module, {true, false});
    QueueParameterRead(*engine, TaskClass::Page, 1, 0x0102, recorder.Tagged());
    Drain();
    QueueUnlock(*engine, TaskClass::Commands, 1, 0x1234, recorder.Tagged());
    Drain();

    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "SendData, succeed(RTU) | 01 03 01 02 00 01 24 36 ",
                          "ReciveData success | 01 03 02 00 07 F9 86 ",
                          "SendData, succeed(RTU) | 01 06 40 00 ** ** 91 7D ",
                          "ReciveData success | 01 06 40 00 ** ** 91 7D ",
                      }));
    // The line itself carries the password.
    const std::vector<uint8_t> written = port->Written();
    EXPECT_EQ(std::vector<uint8_t>(written.end() - 4, written.end() - 2),
              (std::vector<uint8_t>{0x12, 0x34}));
}

TEST_F(LogOnEngine, ByDefaultOnlyTheFailureIsListed) {
    QueueParameterRead(*engine, TaskClass::Page, 1, 0x0102, recorder.Tagged());
    QueueParameterRead(*engine, TaskClass::Page, 9, 0x0102, recorder.Tagged());
    Drain();
    EXPECT_EQ(Rows(),
              std::vector<std::string>{"ReciveData, Wait for first byte return timeout | "});
}

}  // namespace

}  // namespace vantaro
