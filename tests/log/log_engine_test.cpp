#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "comm/checksum.h"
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
                          "SendData, succeed(RTU) | 01 06 40 00 ** ** ** ** ",
                          "ReciveData success | 01 06 40 00 ** ** ** ** ",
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

// How a drive answers the password write: with its echo, or with an echo that went wrong.
enum class Echo { Same, BadChecksum, OtherValue, OtherRegister };

struct SecretCase {
    const char* name;
    int32_t byteMode;
    Echo echo;
    friend void PrintTo(const SecretCase& c, std::ostream* os) { *os << c.name; }
};

// The 6 bytes of a frame as they go on the line in the framing, with a checksum that fails
// when asked.
std::vector<uint8_t> OnTheLine(bool ascii, std::vector<uint8_t> bytes, bool badChecksum) {
    if (!ascii) {
        bytes = WithCrc(bytes);
        if (badChecksum) bytes.back() ^= 0xFF;
        return bytes;
    }
    std::string text = AsciiFrame(bytes);
    if (badChecksum) text[text.size() - 3] = text[text.size() - 3] == '0' ? '1' : '0';
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The first 6 bytes of a request as written in the framing.
std::vector<uint8_t> RequestBytes(bool ascii, const std::vector<uint8_t>& written) {
    if (!ascii) return std::vector<uint8_t>(written.begin(), written.begin() + 6);
    std::vector<uint8_t> bytes;
    for (size_t at = 1; bytes.size() < 6 && at + 1 < written.size(); at += 2) {
        const std::string digits(written.begin() + static_cast<long>(at),
                                 written.begin() + static_cast<long>(at) + 2);
        bytes.push_back(static_cast<uint8_t>(std::stoi(digits, nullptr, 16)));
    }
    return bytes;
}

// The unlock of node 1 with the frame log logging everything to its list and its file.
class PasswordInTheLog : public EngineOnFakeLine, public ::testing::WithParamInterface<SecretCase> {
  protected:
    void TearDown() override { std::filesystem::remove_all(dir); }

    // What the list and the file show of an unlock with the password, times left out, and
    // what went on the line.
    struct Logged {
        std::string list;
        std::string file;
        std::vector<uint8_t> line;
    };
    Logged Unlock(uint16_t password) {
        CommSettings wanted;
        wanted.ByteMode = GetParam().byteMode;
        Open(wanted);
        FrameLog log(ui);
        for (int module = 0; module < kLogModuleCount; ++module)
            log.Settings().SetModule(module, {true, false});
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "unlock.log").string();
        EXPECT_EQ(log.OpenLogFile(path), 0);
        engine->SetFrameLogHook(FrameLog::WriteLog, &log);
        const bool ascii = wanted.ByteMode != kByteModeRtu;
        port->Respond([ascii](const std::vector<uint8_t>& request) {
            std::vector<uint8_t> echo = RequestBytes(ascii, request);
            const Echo kind = GetParam().echo;
            if (kind == Echo::OtherValue) echo[5] ^= 0x01;
            if (kind == Echo::OtherRegister) echo[3] = reg::kLock & 0xFF;
            return OnTheLine(ascii, echo, kind == Echo::BadChecksum);
        });
        QueueUnlock(*engine, TaskClass::Commands, 1, password, recorder.Tagged());
        while (engine->RunOnePass()) {
        }
        ui.RunPosted();
        Logged logged;
        // The engine, and its port with it, ends before the log its hook points at.
        logged.line = port->Written();
        engine.reset();

        LogRecord record;
        for (int32_t row = 0; log.Ring().RecordAtRow(row, record); ++row) {
            char bytes[kLogBytesTextSize];
            FormatLogBytes(record, bytes);
            logged.list += std::string(record.message) + " | " + bytes + "\n";
        }
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            logged.file += line.substr(line.find('\t')) + "\n";
        return logged;
    }

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vantaro-log-secret-" + std::to_string(::getpid()));
    TaskRecorder recorder;
};

TEST_P(PasswordInTheLog, NoLoggedByteDependsOnThePassword) {
    const Logged first = Unlock(812);
    const Logged second = Unlock(0xBEEF);
    // The passwords did go on the line, and the request and the reply were both logged.
    EXPECT_NE(first.line, second.line);
    EXPECT_NE(first.list.find("SendData, succeed"), std::string::npos) << first.list;
    EXPECT_NE(first.list.find("ReciveData"), std::string::npos) << first.list;
    EXPECT_EQ(first.list, second.list);
    EXPECT_EQ(first.file, second.file);
}

INSTANTIATE_TEST_SUITE_P(
    Framings, PasswordInTheLog,
    ::testing::Values(SecretCase{"Rtu", 0, Echo::Same}, SecretCase{"Ascii7", 1, Echo::Same},
                      SecretCase{"Ascii8", 2, Echo::Same},
                      SecretCase{"RtuBadCrc", 0, Echo::BadChecksum},
                      SecretCase{"Ascii7BadLrc", 1, Echo::BadChecksum},
                      SecretCase{"RtuOtherValue", 0, Echo::OtherValue},
                      SecretCase{"Ascii8OtherValue", 2, Echo::OtherValue},
                      SecretCase{"RtuOtherRegister", 0, Echo::OtherRegister},
                      SecretCase{"Ascii7OtherRegister", 1, Echo::OtherRegister}),
    [](const auto& info) { return info.param.name; });

}  // namespace

}  // namespace vantaro
