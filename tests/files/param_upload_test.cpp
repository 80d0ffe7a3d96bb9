/*
 * Checks the parameter upload against a simulated drive on node 1, using a type-0 table built
 * here. Groups the page has not loaded are read from the drive in blocks, hidden parameters are
 * skipped, and the values go to a file that the download's reader then parses back. The fixture
 * binds the page to the drive with no group loaded, records each finished callback and works in a
 * per-process temporary folder. Further cases cover time-outs, a broken write reply, a silent or
 * locked drive, the extension check, long, Chinese and linked paths, paths the system refuses, and
 * NextParamBlock on its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "app_on_simulated_line.h"
#include "files/param_file.h"
#include "files/param_upload.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

// The drive address used throughout by the simulator, the node table and the page.
constexpr uint8_t kNode = 1;

// Drive type 0 shaped for the upload: P0 twenty consecutive registers, P1 eight with a hidden
// parameter at position 3, P2 empty, P3 one signed parameter.
std::array<FunctionCodeTable, kDriveTypeCount> UploadTables() {
    std::array<FunctionCodeTable, kDriveTypeCount> tables;
    FunctionCodeTable& t = tables[0];
    // Each call appends one parameter at the group's current count, with register group * 0x100 +
    // position; for example, the second call for group 1 gets position 1 and register 0x101. Every
    // parameter is bounded to -1000..1000, with the lower bound passed as the unsigned bit pattern
    // of -1000.
    auto add = [&t](int group, int16_t ratio, uint32_t read) {
        const int position = t.GetCount(group);
        t.AddFunctionCode(group, static_cast<uint32_t>(group * 0x100 + position),
                          static_cast<uint32_t>(position), "参数", position, ratio, 0, read, 1);
        t.SetMinBound(group, position, {0, static_cast<uint32_t>(-1000)});
        t.SetMaxBound(group, position, {0, 1000});
    };
    for (int i = 0; i < 20; ++i)
        add(0, 1, 0);
    // Only P1.03 gets kHiddenReadLevel, so P1 comes out as 3 visible parameters, one hidden and 4
    // more visible.
    for (int i = 0; i < 8; ++i)
        add(1, 1, i == 3 ? kHiddenReadLevel : 0);
    // Group 2 never gets a call, so P2 has no parameters; P3.00 sits at register 0x300 with ratio
    // -1.
    add(3, -1, 0);
    return tables;
}

class UploadTest : public AppOnSimulatedLine {
  protected:
    std::unique_ptr<ConfigTables> Tables() override {
        auto tables = std::make_unique<ConfigTables>();
        tables->functionCodes = UploadTables();
        return tables;
    }

    void SetUp() override {
        AppOnSimulatedLine::SetUp();
        if (HasFatalFailure()) return;
        line->AddDrive(kNode, 0);
        // P3.00 holds -20 as a 16-bit pattern, and register 0x0013 is P0.19; the file checks below
        // read both back.
        bus->SetRegister(kNode, 0x0300, static_cast<uint16_t>(-20));
        bus->SetRegister(kNode, 0x0013, 77);
        app->Nodes().SetDriveType(kNode, 0);
        app->Nodes().SetStatus(kNode, kStatusStandby);
        // The page shows the drive, none of its groups loaded.
        app->PageTable().BindNode(kNode);
        // Each end of an upload pushes whether a file was written, so one good upload leaves
        // {true} and a failed one leaves {false}.
        app->Upload().ListenFinished([this](bool written) { finished.push_back(written); });
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The requests on the line: start register and register count.
    std::vector<std::pair<int, int>> Reads() const {
        std::vector<std::pair<int, int>> reads;
        for (const sim::SimRequest& request : bus->Requests()) {
            // Only function 3 requests are kept, which these tests count as the reads.
            if (request.function == 3) reads.emplace_back(request.address, request.word);
        }
        return reads;
    }

    // The file read back as the download reads it.
    int32_t FileValue(const std::string& path, int group, int position) {
        ParamValueTable table(app->Nodes(), app->Tables().functionCodes);
        table.BindType(&app->Tables().functionCodes[0]);
        // ReadParamFile must return 0; otherwise the value below comes from a table the file did
        // not fill.
        EXPECT_EQ(ReadParamFile(path, 0, table, ui), 0);
        return table.GetValue(group, position).value;
    }

    // The process id keeps test processes that run at the same time out of each other's folders;
    // TearDown removes the folder and everything written into it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vantaro-upload-" + std::to_string(::getpid()));
    const std::string path = (folder / "drive.krxg").string();
    std::vector<bool> finished;
};

TEST_F(UploadTest, ReadsEveryGroupInBlocksAndWritesTheFile) {
    ui.AnswerSaveFileName(path);
    app->Upload().OnUpload();
    Pump();
    ASSERT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(ui.SaveDialogs().at(0).filter, "KRX通用型(*.krxg)|*.krxg||");
    EXPECT_EQ(ui.SaveDialogs().at(0).defaultExtension, "krxg");
    // Twenty registers as 16 and 4; the hidden P1.03 splits its group and is not read.
    EXPECT_EQ(Reads(), (std::vector<std::pair<int, int>>{
                           {0x000, 16}, {0x010, 4}, {0x100, 3}, {0x104, 4}, {0x300, 1}}));
    // P0.19 was set to 77 in SetUp, so reading 77 back shows that P0's second block reached the
    // file.
    EXPECT_EQ(FileValue(path, 0, 19), 77);
    EXPECT_EQ(FileValue(path, 3, 0), -20);
    // The file is 100 bytes plus 8 per visible parameter: 20 in P0, 7 in P1 without the hidden
    // one, none in P2 and 1 in P3, so 100 + 8 * 28 = 324 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 100u + 8u * (20 + 7 + 1));
    const auto events = ui.ProgressEvents();
    // One of the progress texts must name group P1.
    EXPECT_NE(std::find(events.begin(), events.end(), "text:正在获取[P1]族页面的信息"),
              events.end());
    // The progress window's last event is its close, and no operation stays marked in progress
    // afterwards.
    EXPECT_EQ(events.back(), "close");
    EXPECT_FALSE(app->Progress().OperationInProgress());
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
    // The page itself is not changed by an upload.
    EXPECT_EQ(app->PageTable().GetGroupState(0), GroupState::NotLoaded);
}

TEST_F(UploadTest, ATimeOutIsReadAgainAndTheUploadGoesOn) {
    ASSERT_EQ(engine->Connect(1), 0);
    sim::SimFaults silent;
    silent.silent = true;
    bus->SetFaults(kNode, silent);
    ui.AnswerSaveFileName(path);
    app->Upload().OnUpload();
    ui.RunPosted();
    // With the drive silent, one engine pass sends the first block and times out; the faults are
    // cleared before Pump so that the retry gets answers.
    ASSERT_TRUE(engine->RunOnePass());  // the first block times out
    bus->SetFaults(kNode, {});
    Pump();
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(Reads().front(), (std::pair<int, int>{0x000, 16}));
    // The timed-out block is asked for again from its start rather than skipped, and the upload
    // still ends with no message.
    EXPECT_EQ(Reads().at(1), (std::pair<int, int>{0x000, 16}));  // the same block again
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
    EXPECT_EQ(FileValue(path, 0, 19), 77);
}

// The drive takes a write whose reply comes back broken: the page keeps the value from before,
// and the upload must not save that value as the drive's.
TEST_F(UploadTest, AGroupWrittenWithoutAnAnswerIsReadAgain) {
    ASSERT_EQ(engine->Connect(1), 0);
    // Paging the node loads the page's groups from the drive, so group 0 is Loaded before the
    // write.
    app->Page().OnPageNode(kNode);
    Pump();
    ASSERT_EQ(app->PageTable().GetGroupState(0), GroupState::Loaded);
    sim::SimFaults broken;
    // badChecksumEvery = 1 breaks every reply, so the write reaches the register but its answer
    // fails the check.
    broken.badChecksumEvery = 1;
    bus->SetFaults(kNode, broken);
    ASSERT_EQ(app->Page().WriteParameter(5, 33), 0);
    Pump();
    bus->SetFaults(kNode, {});
    ASSERT_EQ(ui.Messages(),
              std::vector<std::string>{"由于其他原因,返回失败,失败码为[应答校验错误],写参数失败"});
    // The drive now holds 33 at P0.05 while the page still shows 5; an upload that trusted the
    // Loaded state would save 5.
    ASSERT_EQ(bus->ReadRegister(kNode, 0x0005).value_or(0), 33);
    EXPECT_EQ(app->PageTable().GetValue(0, 5).value, 5);
    // The requests already on the line are counted, so only the upload's own reads are looked at
    // below.
    const size_t before = Reads().size();

    ui.AnswerSaveFileName(path);
    app->Upload().OnUpload();
    Pump();
    ASSERT_EQ(finished, std::vector<bool>{true});
    const std::vector<std::pair<int, int>> reads = Reads();
    ASSERT_GT(reads.size(), before);
    // The upload's first read is P0's first block even though the page marks group 0 Loaded, and
    // the file gets the drive's 33.
    EXPECT_EQ(reads[before], (std::pair<int, int>{0x000, 16}));
    EXPECT_EQ(FileValue(path, 0, 5), 33);
}

TEST_F(UploadTest, ADriveThatStaysSilentFailsWithoutAFile) {
    ASSERT_EQ(engine->Connect(1), 0);
    sim::SimFaults silent;
    silent.silent = true;
    bus->SetFaults(kNode, silent);
    ui.AnswerSaveFileName(path);
    app->Upload().OnUpload();
    Pump();
    // With no answers the upload reports false and gives a single message naming P0.15, and no
    // file is created.
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"获取功能码失败, 功能码为[P0.15], 失败原因为[接收超时]"});
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(app->Progress().OperationInProgress());
}

TEST_F(UploadTest, ALockedDriveIsRefusedBeforeAnyProgress) {
    // A locked node is refused with one message, with no progress event and no file.
    app->Nodes().SetLocked(kNode, 1);
    ui.AnswerSaveFileName(path);
    app->Upload().OnUpload();
    Pump();
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"当前节点供上传的参数不全, 但是已经被锁定, 无法进行参数获"
                                       "取操作, 请取消密码锁定后进行操作"});
    EXPECT_TRUE(ui.ProgressEvents().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(UploadTest, WithEveryGroupLoadedTheFileIsWrittenAtOnce) {
    // Groups 0, 1 and 3 are the only ones with parameters, so once they are Loaded nothing is left
    // to read.
    for (int g : {0, 1, 3})
        app->PageTable().SetGroupState(g, GroupState::Loaded);
    // -7 is set in the page only, so reading it back from the file shows the file was filled from
    // the page's values.
    app->PageTable().SetValue(3, 0, -7, 0);
    ui.AnswerSaveFileName(path);
    app->Upload().OnUpload();
    // No Pump is needed: the file is written within OnUpload itself, with no request on the line.
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_TRUE(bus->Requests().empty());
    EXPECT_TRUE(ui.Questions().empty());  // off-line, and nothing to read: no question
    EXPECT_EQ(FileValue(path, 3, 0), -7);
}

TEST_F(UploadTest, TheExtensionIsTheTypesWhateverItsCase) {
    for (int g : {0, 1, 3})
        app->PageTable().SetGroupState(g, GroupState::Loaded);
    // An upper-case KRXG extension is accepted as the type's own.
    const std::string capitals = (folder / "drive.KRXG").string();
    ui.AnswerSaveFileName(capitals);
    app->Upload().OnUpload();
    EXPECT_TRUE(std::filesystem::exists(capitals));
    // A .krmg name gives exactly one message, and the earlier file is left as it was.
    ui.AnswerSaveFileName((folder / "drive.krmg").string());
    app->Upload().OnUpload();
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"文件类型不正确,上传操作失败"});
    // A second upload over the same file replaces it.
    app->PageTable().SetValue(0, 0, 5, 0);
    ui.AnswerSaveFileName(capitals);
    app->Upload().OnUpload();
    ParamValueTable table(app->Nodes(), app->Tables().functionCodes);
    table.BindType(&app->Tables().functionCodes[0]);
    ASSERT_EQ(ReadParamFile(capitals, 0, table, ui), 0);
    EXPECT_EQ(table.GetValue(0, 0).value, 5);
}

// Each path names the file written, whole: no cut at 255 bytes, no temporary name too long
// beside a name of 255 bytes, and a link's target replaced with the link kept.
TEST_F(UploadTest, EveryPathNamesTheFileWrittenAndNoOther) {
    namespace fs = std::filesystem;
    const fs::path deep = folder / std::string(200, 'd');
    fs::create_directories(deep);
    fs::create_directories(folder / "targets");
    // A Chinese name whose character stands across the old cut at byte 255 of the path.
    std::string chinese((255 - (folder.string().size() + 1)) % 3 == 0 ? 1 : 0, 'x');
    for (int i = 0; i < 80; ++i)
        chinese += "参";
    const fs::path link = folder / "link.krxg";
    // The relative target resolves inside the folder, and nothing exists there yet, so the first
    // link case writes through a dangling link.
    fs::create_symlink("targets/real.krxg", link);
    struct Case {
        const char* what;
        fs::path path;     // given to the dialog
        fs::path written;  // the regular file that must hold the values
    };
    // An empty written path means the file must appear at the given path. The first case's path
    // passes 300 bytes through the 200-byte folder. The two link cases expect the target, and the
    // second overwrites the file the first created.
    const std::vector<Case> cases = {
        {"a path of 300 bytes", deep / (std::string(95, 'f') + ".krxg"), {}},
        {"a name of 255 bytes", folder / (std::string(250, 'n') + ".krxg"), {}},
        {"a Chinese name", folder / (chinese + ".krxg"), {}},
        {"a link to a file not yet there", link, folder / "targets/real.krxg"},
        {"a link to the file it wrote", link, folder / "targets/real.krxg"},
    };
    for (int g : {0, 1, 3})
        app->PageTable().SetGroupState(g, GroupState::Loaded);
    int value = 0;
    // The link is itself a non-directory entry, so it is expected from the start; each case then
    // adds the file it must write.
    std::set<fs::path> expected = {link};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path written = c.written.empty() ? c.path : c.written;
        expected.insert(written);
        // Each case stores a new value (-1, -2, …) in P3.00, so a file left by an earlier case
        // cannot pass the check.
        app->PageTable().SetValue(3, 0, --value, 0);
        ui.AnswerSaveFileName(c.path.string());
        app->Upload().OnUpload();
        EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front();
        EXPECT_EQ(FileValue(written.string(), 3, 0), value);
        EXPECT_TRUE(fs::is_symlink(link));
        // Nothing else: no file at a cut name, no temporary file left.
        std::set<fs::path> files;
        // Every non-directory entry under the folder is collected, so any truncated or temporary
        // file would show up beside the expected ones.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_directory()) files.insert(entry.path());
        }
        EXPECT_EQ(files, expected);
    }
}

// A file that cannot be written is said at once, with the system's reason, before any read.
TEST_F(UploadTest, APathTheSystemRefusesIsSaidBeforeAnyRead) {
    const std::string regular = (folder / "plain.txt").string();
    // A regular file that the second case uses as if it were a folder.
    std::ofstream(regular) << "x";
    struct Case {
        std::string path;
        std::string message;
    };
    // Each path is refused by the system: a missing folder, a file used as a folder, a 256-byte
    // name (251 + ".krxg", one byte more than the 255 accepted above) and a path over 4100 bytes.
    // Each message carries the system's code and text.
    std::vector<Case> cases = {
        {(folder / "missing/drive.krxg").string(),
         "文件保存路径不可用, 错误原因码为[0X2], 原因为[No such file or directory]"},
        {regular + "/drive.krxg",
         "文件保存路径不可用, 错误原因码为[0X14], 原因为[Not a directory]"},
        {(folder / (std::string(251, 'n') + ".krxg")).string(),
         "文件保存路径不可用, 错误原因码为[0X24], 原因为[File name too long]"},
        {(folder / std::string(4100, 'p')).string() + ".krxg",
         "文件保存路径不可用, 错误原因码为[0X24], 原因为[File name too long]"},
    };
    // Root writes into a read-only folder, so the case means something only for another user.
    if (::geteuid() != 0) {
        std::filesystem::create_directories(folder / "readonly");
        // Owner read and execute only, so creating a file inside fails for a non-root user.
        std::filesystem::permissions(folder / "readonly", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
        cases.push_back({(folder / "readonly/drive.krxg").string(),
                         "文件保存路径不可用, 错误原因码为[0XD], 原因为[Permission denied]"});
    }
    ASSERT_EQ(engine->Connect(1), 0);
    std::vector<std::string> messages;
    // Pump runs after each attempt so that any deferred read or progress would be recorded before
    // the checks.
    for (const Case& c : cases) {
        ui.AnswerSaveFileName(c.path);
        app->Upload().OnUpload();
        Pump();
        messages.push_back(c.message);
    }
    EXPECT_EQ(ui.Messages(), messages);
    // Requests, progress events and finished callbacks all stay empty across every case, so each
    // refusal came before the upload began.
    EXPECT_TRUE(bus->Requests().empty());
    EXPECT_TRUE(ui.ProgressEvents().empty());
    EXPECT_TRUE(finished.empty());
    // Write permission is given back so TearDown can remove the folder; the error code absorbs the
    // failure when the folder was never made because the test ran as root.
    std::error_code ignored;
    std::filesystem::permissions(folder / "readonly", std::filesystem::perms::owner_all, ignored);
}

// NextParamBlock(table, group, position) returns the next run {group, first, last} from that
// position on. A run holds at most 16 positions here, stops before a hidden one, and passes over
// groups that are Loaded or empty.
TEST(ParamBlocks, FollowGroupsAndSkipHiddenAndLoadedOnes) {
    const auto tables = UploadTables();
    NodeTable nodes;
    ParamValueTable table(nodes, tables);
    table.BindType(&tables[0]);
    EXPECT_EQ(NextParamBlock(table, 0, 0), (ParamBlock{0, 0, 15}));
    EXPECT_EQ(NextParamBlock(table, 0, 16), (ParamBlock{0, 16, 19}));
    // Starting at the hidden P1.03 yields positions 4 to 7.
    EXPECT_EQ(NextParamBlock(table, 1, 3), (ParamBlock{1, 4, 7}));
    table.SetGroupState(1, GroupState::Loaded);
    // Position 20 is past P0's end, P1 is Loaded and P2 is empty, so P3.00 alone comes next.
    EXPECT_EQ(NextParamBlock(table, 0, 20), (ParamBlock{3, 0, 0}));  // P2 has none
    table.SetGroupState(3, GroupState::Loaded);
    // With P1 and P3 Loaded, nothing remains from P2 on.
    EXPECT_EQ(NextParamBlock(table, 2, 0), std::nullopt);
}

}  // namespace

}  // namespace vantaro
