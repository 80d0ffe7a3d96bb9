// The file import dialog's core on the simulated line: choosing files and targets, the
// download's read and write phases, the comparison, the lock box and the file editors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "app_on_simulated_line.h"
#include "comm/comm_engine.h"
#include "files/file_import.h"
#include "files/param_file.h"
#include "files/param_upload.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

// Node addresses on the simulated line: SetUp adds node 1 and node 3 as drive type 0 and node 2 as
// type 5, so only 1 and 3 can take a type 0 file.
constexpr uint8_t kNode = 1;
constexpr uint8_t kOtherType = 2;  // a KRM drive
constexpr uint8_t kLocked = 3;     // password 812
constexpr int kReadOnly = 5;       // P0.05 is read level 1
constexpr int kHidden = 7;         // P0.07 is read level 2

using Values = std::map<std::pair<int, int>, int32_t>;

// Drive type 0: P0 twenty parameters (P0.05 read-only, P0.07 hidden), P1 three with a signed
// P1.00. Drive type 5: one parameter. Each value defaults to its position, within 0..1000.
std::array<FunctionCodeTable, kDriveTypeCount> ImportTables() {
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    // Appends the group's next position: its address is group * 0x100 + position and its default
    // the position, bounded 0..1000, or -1000..1000 when the ratio is negative, with -1000 stored
    // as its uint32; e.g. P1.00 gets address 0x100 and default 0.
    auto add = [](FunctionCodeTable& t, int group, int16_t ratio, uint32_t read) {
        const int position = t.GetCount(group);
        t.AddFunctionCode(group, static_cast<uint32_t>(group * 0x100 + position),
                          static_cast<uint32_t>(position), "参数" + std::to_string(position),
                          position, ratio, 0, read, 1);
        t.SetMinBound(group, position, {0, ratio < 0 ? static_cast<uint32_t>(-1000) : 0});
        t.SetMaxBound(group, position, {0, 1000});
        t.AddDescLine(group, position, "范围");
    };
    FunctionCodeTable& krx = tables[0];
    krx.SetDescription(0, "基本");
    krx.SetDescription(1, "扩展");
    for (int i = 0; i < 20; ++i)
        add(krx, 0, 1, i == kReadOnly ? 1 : i == kHidden ? kHiddenReadLevel : 0);
    add(krx, 1, -1, 0);
    add(krx, 1, 1, 0);
    add(krx, 1, 1, 0);
    add(tables[5], 0, 1, 0);
    return tables;
}

// Runs the app with these tables on a simulated line holding the three drives, with the engine
// connected; every summary the dialog reports when a download or comparison finishes is collected
// in summaries.
class FileImportTest : public AppOnSimulatedLine {
  protected:
    // Replacing the configuration makes the counts below follow from ImportTables: twenty P0 rows
    // and 23 parameters in all.
    std::unique_ptr<ConfigTables> Tables() override {
        auto tables = std::make_unique<ConfigTables>();
        tables->functionCodes = ImportTables();
        return tables;
    }

    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        line->AddDrive(kNode, 0);
        line->AddDrive(kOtherType, 5);
        line->AddDrive(kLocked, 0, 812);
        for (uint8_t node : {kNode, kOtherType, kLocked}) {
            // The node table must agree with the simulated drives, node 2 as type 5 and the others
            // as type 0; each is marked standby.
            app->Nodes().SetDriveType(node, node == kOtherType ? 5 : 0);
            app->Nodes().SetStatus(node, kStatusStandby);
        }
        ASSERT_EQ(engine->Connect(1), 0);
        dialog().ListenFinished(
            [this](const DownloadSummary& summary) { summaries.push_back(summary); });
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    FileImport& dialog() { return app->Import(); }

    // A file of the type whose values are the defaults, but for the changes.
    std::string WriteFile(const std::string& name, uint32_t type, const Values& changes = {}) {
        ParamValueTable table(app->Nodes(), app->Tables().functionCodes);
        table.BindType(&app->Tables().functionCodes[type]);
        const FunctionCodeTable& defs = *table.Table();
        // Every position of every group is set, from changes where listed and otherwise from the
        // definition's default, and each group is marked Loaded; a file without changes then
        // agrees with a freshly added drive, as the second test shows.
        for (int g = 0; g < kGroupCount; ++g) {
            for (int i = 0; i < defs.GetCount(g); ++i) {
                const auto change = changes.find({g, i});
                table.SetValue(
                    g, i, change != changes.end() ? change->second : defs.Find(g, i)->defaultValue,
                    0);
            }
            table.SetGroupState(g, GroupState::Loaded);
        }
        const std::string path = (folder / name).string();
        EXPECT_EQ(WriteParamFile(path, type, table, ui), 0);
        return path;
    }
    // Scripts the open-file dialog's answer, then has the dialog choose and read that file.
    void Choose(const std::string& path) {
        ui.AnswerOpenFileName(path);
        dialog().OnChooseFile();
    }
    // Scripts the node selection's answer, then has the dialog pick its target from it.
    void Target(uint32_t node) {
        ui.AnswerSelection({node});
        dialog().OnChooseNode();
    }
    // The writes on the line: register and value.
    std::vector<std::pair<int, int>> Writes() const {
        std::vector<std::pair<int, int>> writes;
        for (const sim::SimRequest& request : bus->Requests()) {
            // Requests with function 6 are counted as writes, their word the value written.
            if (request.function == 6) writes.emplace_back(request.address, request.word);
        }
        return writes;
    }
    int Reads() const {
        int reads = 0;
        for (const sim::SimRequest& request : bus->Requests())
            reads += request.function == 3 ? request.word : 0;
        return reads;
    }
    // The five column texts of a list row; Row(1) below reads code, name, default, file value and
    // description.
    std::vector<std::string> Row(int row) {
        std::vector<std::string> texts;
        for (int column = 0; column < 5; ++column)
            texts.push_back(dialog().CellText(row, column));
        return texts;
    }

    // One folder per process id so runs in parallel keep apart; SetUp creates it and TearDown
    // removes it with all it holds.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantaro-import-" + std::to_string(::getpid()));
    std::vector<DownloadSummary> summaries;
};  // namespace

TEST_F(FileImportTest, AFileFillsTheTreeAndTheListAndATargetOfItsTypeIsChosen) {
    // The .krx extension names no parameter file type, so the choice is refused with one message
    // and nothing is loaded; the first open dialog offered the filter of every file type.
    Choose((folder / "drive.krx").string());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"文件类型非法,请重新选择"});
    EXPECT_EQ(ui.OpenDialogs().at(0),
              "KRX通用型(*.krxg)|*.krxg|KRX供水专用(*.krxw)|*.krxw|KRX张力卡(*.krxr)|*.krxr|"
              "KRX150中频(*.krxm1)|*.krxm1|KRX300中频(*.krxm2|*.krxm2|KRM通用型(*.krmg)|*.krmg|"
              "KRM中频(*.krmm)|*.krmm|KRS通用型(*.krsg)|*.krsg||");
    EXPECT_FALSE(dialog().FileLoaded());

    // The upload writes "X.KRXG" too, so it is read back whatever the extension's case.
    Choose(WriteFile("a.KRXG", 0, {{{0, 1}, 9}}));
    ASSERT_TRUE(dialog().FileLoaded());
    EXPECT_EQ(dialog().TreeRootText(), "KRX");
    ASSERT_EQ(dialog().TreeItems().size(), 2u);
    EXPECT_EQ(dialog().TreeItems()[1].text, "P1族 扩展");
    EXPECT_EQ(dialog().Rows().size(), 20u);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"P0.01", "参数1", "1", "9", "范围"}));
    EXPECT_EQ(Row(kHidden)[3], "******");
    // The filter keeps only rows whose file value differs from its default: P0.01, changed to 9,
    // and P0.07.
    dialog().OnToggleFilter();
    // A hidden parameter has no value in a file, so it never equals its default.
    EXPECT_EQ(dialog().Rows(), (std::vector<int>{1, kHidden}));
    dialog().OnTreeSelection(1);
    EXPECT_TRUE(dialog().Rows().empty());  // the filter stays on; P1 is as its defaults

    // Only present drives of the file's type are offered.
    Target(kNode);
    // The selection lists nodes 1 and 3, of type 0 like the file, not node 2 of type 5, and allows
    // one choice.
    const auto shown = ui.Selections().at(0);
    EXPECT_EQ(shown.title, "选择下载节点");
    EXPECT_EQ(shown.maximum, 1);
    EXPECT_EQ(shown.categories, std::vector<std::string>{"KRX"});
    EXPECT_EQ(shown.items,
              (std::vector<std::pair<std::string, uint32_t>>{{"节点1", 1}, {"节点3", 3}}));
    EXPECT_EQ(dialog().TargetText(), "目的节点:1");

    // A new file of the same type keeps the target; a file of type 5 (krmg) resets it to 0 and the
    // tree root to that type.
    Choose(WriteFile("b.krxg", 0));
    EXPECT_EQ(dialog().TargetText(), "目的节点:1");
    Choose(WriteFile("c.krmg", 5));
    EXPECT_EQ(dialog().TargetText(), "目的节点:0");
    EXPECT_EQ(dialog().TreeRootText(), "KRM");
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(FileImportTest, AFileThatAgreesWithTheDriveIsReadWholeAndNothingIsWritten) {
    Choose(WriteFile("same.krxg", 0));
    Target(kNode);
    dialog().OnDownload();
    Pump();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_TRUE(summaries[0].completed);
    // P0 and P1 hold 23 parameters; less P0.07 that makes 22 registers read, and with every value
    // equal to the file's nothing is written.
    EXPECT_EQ(summaries[0].read, 22);
    EXPECT_EQ(Reads(), 22);  // all but the hidden parameter
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
    EXPECT_FALSE(app->Progress().OperationInProgress());
    EXPECT_EQ(ui.ProgressEvents().back(), "close");
}

// A read-only difference is shown by the comparison and never written; a signed value goes
// on the line as its 16-bit word.
TEST_F(FileImportTest, OnlyReadLevelZeroDifferencesAreWrittenAndTheComparisonWritesNothing) {
    Choose(WriteFile("changed.krxg", 0, {{{0, 2}, 40}, {{0, kReadOnly}, 50}, {{1, 0}, -5}}));
    Target(kNode);
    dialog().OnCompare();
    Pump();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_TRUE(Writes().empty());
    // Each difference is group, position, drive value, file value and whether it is to be written;
    // P0.05, at read level 1, is listed with false.
    EXPECT_EQ(summaries[0].differences,
              (std::vector<ParamDifference>{
                  {0, 2, 2, 40, true}, {0, kReadOnly, 5, 50, false}, {1, 0, 0, -5, true}}));
    EXPECT_EQ(dialog().DifferenceCell(1, 4), "不写入(只读参数)");
    const std::string csv = (folder / "diff.csv").string();
    // Saving writes a UTF-8 CSV with a byte order mark, a header row and one CRLF-ended row per
    // difference, the download text matching the dialog's cell.
    ui.AnswerSaveFileName(csv);
    dialog().OnSaveDifferences();
    std::ifstream in(csv, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "\xEF\xBB\xBF功能码,名称,变频器值,文件值,下载\r\n"
              "P0.02,参数2,2,40,写入\r\n"
              "P0.05,参数5,5,50,不写入(只读参数)\r\n"
              "P1.00,参数0,0,-5,写入\r\n");

    // The download then writes just the two differences marked true.
    dialog().OnDownload();
    Pump();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_TRUE(summaries[1].completed);
    // P1.00's address is 0x100 and -5 goes out as 0x10000 - 5 = 0xFFFB.
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{0x002, 40}, {0x100, 0xFFFB}}));
    EXPECT_EQ(bus->ReadRegister(kNode, 0x100), 0xFFFB);
    EXPECT_EQ(bus->ReadRegister(kNode, kReadOnly), kReadOnly);
    const auto events = ui.ProgressEvents();
    // Each of these events must appear among the progress events, in any order.
    for (const char* event : {"title:下载的进度", "text:正在下载[P0]族的信息", "title:下载进度",
                              "text:正在下载[P1]族的信息"}) {
        EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;
    }
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
}

TEST_F(FileImportTest, FourTimeOutsOnARegisterEndTheReadPhaseAndNothingIsWritten) {
    Choose(WriteFile("changed.krxg", 0, {{{0, 2}, 40}}));
    Target(kNode);
    // A silent drive answers nothing, so each read times out.
    sim::SimFaults silent;
    silent.silent = true;
    bus->SetFaults(kNode, silent);
    dialog().OnDownload();
    Pump();
    // The read phase ends on the failing register with one message, nothing is written, and the
    // summary says not completed.
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"获取功能码失败, 功能码为[P0.6], 失败原因为[接收超时]"});
    EXPECT_TRUE(Writes().empty());
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_FALSE(summaries[0].completed);
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

// The drive stops answering after the reads and the first write.
TEST_F(FileImportTest, AWriteThatFailsEndsTheDownloadWithWhatWasWritten) {
    Choose(WriteFile("changed.krxg", 0, {{{0, 2}, 40}, {{0, 3}, 41}}));
    Target(kNode);
    sim::SimFaults stopping;
    stopping.answerRequests = 4;
    bus->SetFaults(kNode, stopping);
    dialog().OnDownload();
    Pump();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"下载功能码[P0.3]失败, 失败原因为[接收超时]"});
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_FALSE(summaries[0].completed);
    // The summary lists only the write that was answered, P0.02.
    EXPECT_EQ(summaries[0].writes, (std::vector<ParamDifference>{{0, 2, 2, 40, true}}));
    EXPECT_EQ(Writes().size(), 5u);  // P0.02, then P0.03 four times
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(FileImportTest, ALockedTargetIsRefusedAndTheLockBoxUnlocksAndLocksIt) {
    // With the node table marking node 3 locked, the dialog refuses the download before any
    // request and the lock box shows it checked.
    app->Nodes().SetLocked(kLocked, 1);
    Choose(WriteFile("a.krxg", 0));
    Target(kLocked);
    EXPECT_TRUE(dialog().LockBoxChecked());
    dialog().OnDownload();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"目的节点密码保护, 请解锁后再处理."});
    EXPECT_TRUE(bus->Requests().empty());

    // A wrong password keeps it locked with a message; the right one unlocks it and clears the
    // node's flag.
    ui.AnswerPassword("813");
    dialog().OnLockBoxClicked();
    Pump();
    EXPECT_EQ(ui.Messages().back(), "输入密码错误, 解锁失败");
    EXPECT_TRUE(dialog().LockBoxChecked());
    ui.AnswerPassword("812");
    dialog().OnLockBoxClicked();
    Pump();
    EXPECT_FALSE(dialog().LockBoxChecked());
    EXPECT_EQ(app->Nodes().GetLocked(kLocked), 0u);

    dialog().OnLockBoxClicked();  // locks it again
    Pump();
    EXPECT_TRUE(dialog().LockBoxChecked());
    EXPECT_EQ(Writes().back(), (std::pair<int, int>{0x4001, 0x55AA}));
    // Two messages in all, the refusal and the wrong password: unlocking and locking again show
    // none.
    EXPECT_EQ(ui.Messages().size(), 2u);
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

// The node's flag said unlocked, the drive says otherwise.
TEST_F(FileImportTest, AReadPhaseThatFindsTheDriveLockedSetsTheLockBox) {
    Choose(WriteFile("a.krxg", 0));
    Target(kLocked);
    dialog().OnDownload();
    Pump();
    // The drive's answer to a read reports it locked, so the node's flag is set, the box checked
    // and the read phase ended before any write.
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"获取参数失败, 功能码为[P0.6], 失败原因为[系统被锁定]"});
    EXPECT_EQ(app->Nodes().GetLocked(kLocked), 1u);
    EXPECT_TRUE(dialog().LockBoxChecked());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(FileImportTest, ExitIsRefusedWhileADownloadRunsAndCancelsNothingAfterwards) {
    Choose(WriteFile("changed.krxg", 0, {{{0, 2}, 40}}));
    Target(kNode);
    dialog().OnDownload();
    // Only posted UI work runs here, not the engine, so the download is still in progress when
    // exit is asked for.
    ui.RunPosted();
    EXPECT_FALSE(dialog().OnExit());
    Pump();
    ASSERT_EQ(summaries.size(), 1u);
    // Once finished, exit is allowed and no download task is left in the engine's pool.
    EXPECT_TRUE(dialog().OnExit());
    EXPECT_EQ(engine->PoolCount(TaskClass::Download), 0);
}

// The page of the drive written must not go on showing what it read before.
TEST_F(FileImportTest, ADownloadIntoThePageNodeHasThePageReadAgain) {
    // Showing node 1 on the page reads P0, so the page holds P0.02's default 2.
    app->Page().OnPageNode(kNode);
    Pump();
    ASSERT_EQ(app->PageTable().GetValue(0, 2).value, 2);
    // P1 is marked loaded by hand to check that the download marks it not loaded again.
    app->PageTable().SetGroupState(1, GroupState::Loaded);
    const std::string path = WriteFile("changed.krxg", 0, {{{0, 2}, 40}});
    dialog().OnDownloadCommand([&] {
        Choose(path);
        Target(kNode);
        dialog().OnDownload();
        Pump();
    });
    // After the command, P0 holds the drive's new 40 and is loaded, while P1 is back to not
    // loaded.
    Pump();
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::Loaded);
    EXPECT_EQ(app->PageTable().GetValue(0, 2).value, 40);
    EXPECT_EQ(app->PageTable().GetGroupState(1), GroupState::NotLoaded);
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
}

// Every answer to the write comes back broken, but the drive took it: the page must not go on
// showing the value from before as the drive's.
TEST_F(FileImportTest, AWriteWithoutAGoodAnswerHasThePageReadAgainToo) {
    app->Page().OnPageNode(kNode);
    Pump();
    const std::string path = WriteFile("changed.krxg", 0, {{{0, 2}, 40}});
    dialog().OnDownloadCommand([&] {
        Choose(path);
        Target(kNode);
        const size_t before = bus->Requests().size();
        dialog().OnDownload();
        // Step the engine one pass at a time until a write has gone out or three requests were
        // made since the download began; only then are the checksums broken.
        while (Writes().empty() && bus->Requests().size() < before + 3) {
            ui.RunPosted();
            ASSERT_TRUE(engine->RunOnePass());
        }
        sim::SimFaults broken;
        broken.badChecksumEvery = 1;
        bus->SetFaults(kNode, broken);
        Pump();
        bus->SetFaults(kNode, {});
    });
    Pump();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"下载功能码[P0.2]失败, 失败原因为[应答校验错误]"});
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_TRUE(summaries[0].writes.empty());
    // Four tries of the one write got no good answer, so the summary lists no writes, yet the page
    // still reads the drive again and shows 40.
    EXPECT_EQ(Writes().size(), 4u);
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::Loaded);
    EXPECT_EQ(app->PageTable().GetValue(0, 2).value, 40);
}

TEST_F(FileImportTest, AFileValueIsEditedInMemoryWithinItsRange) {
    Choose(WriteFile("a.krxg", 0));
    // 1001 is above P0.02's maximum of 1000, so the range message is shown.
    ui.AnswerEditor("1001");
    ui.AnswerEditor("300");
    dialog().EditFileValue(2);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"输入值非法,应该在0与1000之间"});
    ui.AnswerEditor("300");
    dialog().EditFileValue(2);
    EXPECT_EQ(Row(2)[3], "300");
    EXPECT_EQ(app->FileTable().GetValue(0, 2).value, 300);
    EXPECT_EQ(ui.Editors().back().code, "P0.02");
}

// Cloning with the sample workbook: upload drive A, change ten parameters of drive B and one
// it never writes, download A's file into B and upload B. The files agree but for that one.
class CloneTest : public AppOnSimulatedLine {
  protected:
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Binds the page to the node, answers the save dialog with the path and uploads, so the file
    // holds what that node held.
    std::string Upload(uint8_t node, const std::string& name) {
        const std::string path = (folder / name).string();
        app->PageTable().BindNode(node);
        ui.AnswerSaveFileName(path);
        app->Upload().OnUpload();
        Pump();
        return path;
    }
    std::unique_ptr<ParamValueTable> Read(const std::string& path) {
        auto table = std::make_unique<ParamValueTable>(app->Nodes(), app->Tables().functionCodes);
        table->BindType(&app->Tables().functionCodes[0]);
        EXPECT_EQ(ReadParamFile(path, 0, *table, ui), 0);
        return table;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantaro-clone-" + std::to_string(::getpid()));
};

TEST_F(CloneTest, AFileDownloadedIntoAnotherDriveMakesItsUploadTheSame) {
    std::filesystem::create_directories(folder);
    for (uint8_t node : {1, 2}) {
        line->AddDrive(node, 0);
        app->Nodes().SetDriveType(node, 0);
        app->Nodes().SetStatus(node, kStatusStandby);
    }
    ASSERT_EQ(engine->Connect(1), 0);
    const std::string a = Upload(1, "a.krxg");

    const FunctionCodeTable& defs = app->Tables().functionCodes[0];
    std::vector<std::pair<int, int>> changed;
    std::pair<int, int> readOnly{-1, -1};
    // On drive 2, raise by one the first ten read level 0 registers it has and accepts, and the
    // first read level 1 one, which the download must leave alone.
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < defs.GetCount(g); ++i) {
            const FunctionCodeDef& def = *defs.Find(g, i);
            const auto reg = static_cast<uint16_t>(def.address);
            const std::optional<uint16_t> now = bus->ReadRegister(2, reg);
            if (!now) continue;
            // The cast wraps, so 0xFFFF becomes 0.
            const auto value = static_cast<uint16_t>(*now + 1);
            if (def.readLevel == 0 && changed.size() < 10 && bus->SetRegister(2, reg, value) == 0)
                changed.emplace_back(g, i);
            if (def.readLevel == 1 && readOnly.first < 0 && bus->SetRegister(2, reg, value) == 0)
                readOnly = {g, i};
        }
    }
    ASSERT_EQ(changed.size(), 10u);
    ASSERT_GE(readOnly.first, 0);

    std::vector<DownloadSummary> summaries;
    app->Import().ListenFinished(
        [&summaries](const DownloadSummary& summary) { summaries.push_back(summary); });
    ui.AnswerOpenFileName(a);
    app->Import().OnChooseFile();
    ui.AnswerSelection({2});
    app->Import().OnChooseNode();
    app->Import().OnDownload();
    Pump();
    ASSERT_EQ(summaries.size(), 1u);
    std::vector<std::pair<int, int>> written;
    for (const ParamDifference& write : summaries[0].writes)
        written.emplace_back(write.group, write.position);
    // Only the ten changed registers are written, in group and position order, since all others
    // already match drive 1's file.
    EXPECT_EQ(written, changed);

    const auto fileA = Read(a);
    const auto fileB = Read(Upload(2, "b.krxg"));
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < defs.GetCount(g); ++i) {
            // Read level 1 is not written, so it is left out here and checked to differ below.
            if (defs.Find(g, i)->readLevel != 0) continue;
            EXPECT_EQ(fileA->GetValue(g, i).value, fileB->GetValue(g, i).value)
                << "P" << g << "." << i;
        }
    }
    EXPECT_NE(fileA->GetValue(readOnly.first, readOnly.second).value,
              fileB->GetValue(readOnly.first, readOnly.second).value);
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
}

}  // namespace

}  // namespace vantaro
