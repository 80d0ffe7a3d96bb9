/*
 * Exercises FrameLog on its own, with a ScriptedUi standing for dialogs, messages and posted tasks
 * and with the fixture as the list view. Per-module settings decide which records are kept,
 * records reach the list only when posted tasks run, and the ring drops its oldest record once
 * full. Pause, clear and the optional log file each change what is stored, and the file tests
 * check the line format, the masking of password bytes and the save dialog's arguments.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "log/frame_log.h"
#include "log/log_text.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

// One RecordStored call: the slot index written and the row count reported with it.
struct Notice {
    int32_t index;
    int32_t rows;
};

class FrameLogTest : public ::testing::Test, public LogListView {
  protected:
    // The fixture registers itself, so every RecordStored call lands in notices.
    void SetUp() override { log.SetListView(this); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void RecordStored(int32_t index, int32_t rows) override { notices.push_back({index, rows}); }

    void LogEverything() {
        for (int module = 0; module < kLogModuleCount; ++module)
            log.Settings().SetModule(module, {true, false});
    }
    void Write(const std::string& text, bool success = false, int32_t module = 0,
               const std::vector<uint8_t>& frame = {}) {
        // Calls the same static hook the engine is given, with this log as its context pointer and
        // success as 1 or 0.
        FrameLog::WriteLog(&log, text.c_str(), frame.data(), static_cast<int32_t>(frame.size()),
                           success ? 1 : 0, 1, module);
    }
    std::string MessageAtRow(int32_t row) const {
        LogRecord record;
        if (!log.Ring().RecordAtRow(row, record)) return "<none>";
        return record.message;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (int32_t row = 0; row < log.Ring().Count(); ++row)
            messages.push_back(MessageAtRow(row));
        return messages;
    }
    std::string FilePath(const std::string& name) {
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
    static std::string FileText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The lines of the file with the time stripped (it is checked apart).
    static std::vector<std::string> FileLinesAfterTime(const std::string& path) {
        std::vector<std::string> lines;
        std::istringstream text(FileText(path));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line.substr(kLogTimeSize - 7));
        return lines;
    }

    ScriptedUi ui;
    FrameLog log{ui};
    std::vector<Notice> notices;
    // The process id separates concurrent runs; TearDown removes the whole folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantaro_log_test_" + std::to_string(::getpid()));
};

TEST_F(FrameLogTest, ErrorsOnlyModuleLogsFailuresOnly) {
    // {true, true} keeps only failures, while {true, false}, as in LogEverything, keeps every
    // record.
    log.Settings().SetModule(3, {true, true});
    Write("ok", true, 3);
    EXPECT_EQ(log.Ring().Count(), 0);
    Write("failed", false, 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{"failed"});
}

TEST_F(FrameLogTest, EachModuleFollowsItsOwnSettings) {
    log.Settings().SetModule(1, {true, false});
    log.Settings().SetModule(4, {false, false});
    Write("page ok", true, 0);
    Write("analog ok", true, 1);
    Write("monitor failed", false, 4);
    Write("listen failed", false, 6);
    Write("download failed", false, 5);
    // With default settings, a module 0 success and a module 6 failure are not kept but a module 5
    // failure is; module 4, switched off, drops its failure too.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"analog ok", "download failed"}));
}

TEST_F(FrameLogTest, RecordsReachTheListThroughThePost) {
    LogEverything();
    Write("first");
    Write("second");
    // Records are stored at once, but the list hears of them only when the posted tasks run; each
    // notice gives the slot and the row count after it, 1 and then 2.
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(ui.RunPosted(), 2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].index, 0);
    EXPECT_EQ(notices[0].rows, 1);
    EXPECT_EQ(notices[1].index, 1);
    EXPECT_EQ(notices[1].rows, 2);
}

TEST_F(FrameLogTest, TenThousandthRecordReplacesTheFirst) {
    LogEverything();
    for (int i = 1; i <= kLogCapacity; ++i)
        Write("record " + std::to_string(i));
    ui.RunPosted();

    // After kLogCapacity writes, ending with "record 10000", the ring holds 9999 rows with record
    // 1 gone, and the last notice has index 9999 and reports rows 0.
    EXPECT_EQ(log.Ring().Count(), 9999);
    EXPECT_EQ(MessageAtRow(0), "record 2");
    EXPECT_EQ(MessageAtRow(9998), "record 10000");
    EXPECT_EQ(notices[9997].rows, 9998);
    EXPECT_EQ(notices[9998].rows, 9999);
    EXPECT_EQ(notices[9999].index, 9999);
    EXPECT_EQ(notices[9999].rows, 0);

    // The next one goes where the first was.
    Write("record 10001");
    ui.RunPosted();
    // Once full, the next write takes slot 0 and again reports rows 0, while the oldest row moves
    // on to record 3.
    EXPECT_EQ(notices.back().index, 0);
    EXPECT_EQ(notices.back().rows, 0);
    EXPECT_EQ(MessageAtRow(0), "record 3");
    EXPECT_EQ(MessageAtRow(9998), "record 10001");
}

TEST_F(FrameLogTest, AfterClearTheNextRecordIsRowZero) {
    LogEverything();
    for (int i = 1; i <= 5; ++i)
        Write("old " + std::to_string(i));
    // Clear empties the ring, so the next write is row zero.
    log.Clear();
    EXPECT_EQ(log.Ring().Count(), 0);
    Write("new");
    EXPECT_EQ(Messages(), std::vector<std::string>{"new"});
}

TEST_F(FrameLogTest, PausedLogDropsRecordsWithoutKeepingThem) {
    LogEverything();
    Write("before");
    log.Pause();
    EXPECT_FALSE(log.Enabled());
    Write("while paused 1");
    Write("while paused 2");
    log.Resume();
    Write("after");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"before", "after"}));
    // Only two tasks were posted, so paused writes post nothing either.
    EXPECT_EQ(ui.RunPosted(), 2);
}

TEST_F(FrameLogTest, LogFileReceivesEveryNewRecordUntilChosenAgain) {
    LogEverything();
    const std::string path = FilePath("line.log");
    // This record is written before a file is chosen, so it must not appear in the file.
    Write("not copied", false, 0, {0x01});
    ui.RunPosted();

    ui.AnswerSaveFileName(path);
    log.ToggleLogFile();
    EXPECT_TRUE(log.LogFileActive());
    Write("SendData, succeed(RTU)", true, 0, {0x01, 0x03, 0x10, 0x00, 0x00, 0x01, 0x80, 0xCA});
    Write("ReciveData success", true, 0, {0x01, 0x03, 0x02, 0x00, 0x01, 0x79, 0x84});
    ui.RunPosted();

    log.ToggleLogFile();
    EXPECT_FALSE(log.LogFileActive());
    Write("after closing");
    ui.RunPosted();

    // After the time, each file line holds two tabs, the message, two tabs, and the frame's bytes
    // as upper-case hex, each followed by a space.
    EXPECT_EQ(FileLinesAfterTime(path),
              (std::vector<std::string>{"\t\tSendData, succeed(RTU)\t\t01 03 10 00 00 01 80 CA ",
                                        "\t\tReciveData success\t\t01 03 02 00 01 79 84 "}));
    // Each line starts with the date, the time and three digits of milliseconds, followed by two
    // tabs.
    EXPECT_TRUE(std::regex_search(FileText(path),
                                  std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d{3}\t\t)")));
    ASSERT_EQ(ui.SaveDialogs().size(), 1u);
    EXPECT_EQ(ui.SaveDialogs()[0].filter, "*.log|*.log||");
    EXPECT_EQ(ui.SaveDialogs()[0].defaultExtension, "log");
    // The first choice starts the dialog with an empty path.
    EXPECT_EQ(ui.SaveDialogs()[0].startPath, "");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(FrameLogTest, PasswordIsHiddenInTheFile) {
    LogEverything();
    const std::string path = FilePath("secret.log");
    ui.AnswerSaveFileName(path);
    log.ToggleLogFile();
    // In the file, the four bytes after the first four are written as **, just as the list masks
    // them.
    Write("SendData, succeed(RTU)", true, 3, {0x05, 0x06, 0x40, 0x00, 0x12, 0x34, 0xDC, 0x58});
    ui.RunPosted();
    log.ToggleLogFile();

    EXPECT_EQ(FileLinesAfterTime(path),
              std::vector<std::string>{"\t\tSendData, succeed(RTU)\t\t05 06 40 00 ** ** ** ** "});
}

TEST_F(FrameLogTest, ChosenAgainTheDialogStartsFromTheLastPath) {
    const std::string path = FilePath("again.log");
    ui.AnswerSaveFileName(path);
    // The first toggle opens the file at the answered path, the second closes it without a dialog,
    // and the third opens a dialog starting at that path, which is cancelled because only one
    // answer was given.
    log.ToggleLogFile();
    log.ToggleLogFile();
    log.ToggleLogFile();
    ASSERT_EQ(ui.SaveDialogs().size(), 2u);
    EXPECT_EQ(ui.SaveDialogs()[1].startPath, path);
    EXPECT_FALSE(log.LogFileActive());  // cancelled
    EXPECT_EQ(log.LogFilePath(), path);
}

TEST_F(FrameLogTest, FileThatCannotBeCreatedIsReportedAndTheListGoesOn) {
    LogEverything();
    // The folder "missing" is never created, so the file cannot be made; the log shows one message
    // with the system code, keeps no path and goes on listing records.
    ui.AnswerSaveFileName(FilePath("missing") + "/dir/x.log");
    log.ToggleLogFile();
    EXPECT_FALSE(log.LogFileActive());
    EXPECT_EQ(log.LogFilePath(), "");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"创建日志文件失败, 失败原因为[0x2]"});
    Write("still listed");
    EXPECT_EQ(Messages(), std::vector<std::string>{"still listed"});
}

}  // namespace

}  // namespace vantaro
