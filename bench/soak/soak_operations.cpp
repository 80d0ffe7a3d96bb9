/*
 * Drives the soak's operations from a thread of its own: every look at or command to the app goes
 * through window_.Call, and each started operation is followed by WaitForNoOperation before its
 * result is compared with the registers read straight from the simulated bus. Run repeats Round, a
 * fixed list of steps each followed by a random pause, with the dropped drive deleted and found
 * again every third round. Upload and import ends arrive through the listeners registered in the
 * constructor, where uploadRunning_, importRunning_ and importEnded_ pair each start with one end,
 * and downloadPath_ hands a file that read back correctly to the next Download. A wait past its
 * limit sets stuck_, after which no further step starts.
 */
#include "soak_operations.h"

#include <functional>
#include <thread>
#include <vector>

#include "base/format_text.h"
#include "config/drive_types.h"
#include "files/file_import.h"
#include "files/param_file.h"
#include "files/param_file_types.h"
#include "nodes/node_table.h"
#include "soak_line.h"

namespace vantaro::soak {

namespace {

// The longest a wait on the operation flag, on leaving the download dialog or on an import's end
// may take before it counts as a failure.
constexpr auto kOperationLimit = std::chrono::seconds(300);
constexpr auto kFlagPoll = std::chrono::milliseconds(20);
// Lets what the operation's end posted run before the next look.
constexpr auto kSettle = std::chrono::milliseconds(100);
// Rounds are numbered from 1, so the drop step acts in rounds 3, 6, 9 and so on.
constexpr int kDropEveryRounds = 3;
// Pauses between steps are drawn uniformly from this inclusive range, in milliseconds.
constexpr int kShortestPauseMs = 300;
constexpr int kLongestPauseMs = 2500;

}  // namespace

// The listeners hold this; uploaded_ starts from the app's node and function code tables and is
// bound to the transfer table's type before each read-back.
OperationsDriver::OperationsDriver(AppContext& app, SoakUi& ui, WindowThread& window,
                                   sim::SimBus& bus, Figures& figures, const std::string& folder,
                                   unsigned seed)
    : app_(app),
      ui_(ui),
      window_(window),
      bus_(bus),
      figures_(figures),
      folder_(folder),
      random_(seed),
      uploaded_(app.Nodes(), app.Tables().functionCodes) {
    app_.Upload().ListenFinished([this](bool written) { OnUploadFinished(written); });
    app_.Import().ListenFinished(
        [this](const DownloadSummary& summary) { OnImportFinished(summary); });
}

// Polls the flag every kFlagPoll; once it clears, sleeps kSettle and makes one empty call through
// the window thread before reporting success.
bool OperationsDriver::WaitForNoOperation(std::chrono::seconds limit) {
    const auto end = Steady::now() + limit;
    while (app_.Progress().OperationInProgress()) {
        if (Steady::now() >= end) {
            figures_.Fail(FormatText("an operation held the operation flag for more than %d s",
                                     static_cast<int>(limit.count())));
            // Run and Round check stuck_ before each round and step, so nothing more starts after
            // this.
            stuck_ = true;
            return false;
        }
        std::this_thread::sleep_for(kFlagPoll);
    }
    std::this_thread::sleep_for(kSettle);
    window_.Call([] {});
    return true;
}

bool OperationsDriver::ShowsLoaded(int group) const {
    return PageReady() && app_.Page().ShownGroup() == group &&
           app_.PageTable().GetGroupState(group) == GroupState::Loaded;
}

// Ready only when no operation holds the flag and the page is on the page drive.
bool OperationsDriver::PageReady() const {
    return !app_.Progress().OperationInProgress() && app_.Page().PageNode() == kPageDrive;
}

void OperationsDriver::Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(
        std::uniform_int_distribution<>(kShortestPauseMs, kLongestPauseMs)(random_)));
}

// Goes online, looks over addresses kPageDrive through kDroppedDrive, then puts the page and
// monitor in place.
void OperationsDriver::FindDrives() {
    window_.Call([this] { app_.Commands().OnOnline(); });
    Discover(kPageDrive, kDroppedDrive);
    SwitchPageAndMonitor();
}

void OperationsDriver::Run(Steady::time_point end) {
    for (int round = 1; Steady::now() < end && !stuck_; ++round)
        Round(round, end);
}

void OperationsDriver::Round(int round, Steady::time_point end) {
    // An upload always comes before the download in the same round, so the download finds the file
    // the upload left in downloadPath_.
    const std::vector<std::function<void()>> steps = {
        [this] { Repair(); },
        [this] { FetchRandomGroup(); },
        [this] { WriteParameter(); },
        [this] { Upload(); },
        [this] { FetchRandomGroup(); },
        [this] { WriteParameter(); },
        [this] { Download(); },
        [this, round] {
            if (round % kDropEveryRounds == 0) DropAndFind();
        },
    };
    for (const auto& step : steps) {
        // Checked before each step only: a step already started runs to its end even past the
        // time.
        if (Steady::now() >= end || stuck_) return;
        step();
        Pause();
    }
}

void OperationsDriver::Repair() {
    for (uint8_t address : kSoakDrives) {
        bool absent = false;
        // Presence is read on the window thread; each absent drive is looked for on its own
        // address alone.
        window_.Call([&] { absent = !app_.Nodes().IsPresent(address); });
        if (absent) Discover(address, address);
    }
    SwitchPageAndMonitor();
}

void OperationsDriver::Discover(uint8_t start, uint8_t end) {
    bool started = false;
    window_.Call([&] {
        // Started only when no operation holds the flag; AnswerNodeRange comes first so the range
        // dialog the command opens takes it.
        if (app_.Progress().OperationInProgress()) return;
        ui_.AnswerNodeRange(start, end);
        app_.Commands().OnAddNode();
        // A command refused or cancelled leaves the flag clear, so the flag right after it tells
        // whether discovery started.
        started = app_.Progress().OperationInProgress();
    });
    if (!started) return;
    ++figures_.discoveries;
    if (!WaitForNoOperation(kOperationLimit)) return;
    window_.Call([&] {
        // Counting in int keeps the loop from wrapping if end were 255, as a uint8_t counter
        // would.
        for (int address = start; address <= end; ++address) {
            const uint32_t type = app_.Nodes().GetDriveType(address);
            // Addresses without a drive are skipped; each drive found counts as one checked value.
            if (type == kNoDriveType) continue;
            ++figures_.drivesFound;
            ++figures_.valuesChecked;
            if (type != SoakDriveType(static_cast<uint8_t>(address))) {
                figures_.WrongValue(FormatText("drive %d found as drive type %u, it is %u", address,
                                               type, SoakDriveType(static_cast<uint8_t>(address))));
            }
        }
    });
}

// The page on its drive, the monitor on both run drives, as the person puts them back after
// a drive was lost and found again.
void OperationsDriver::SwitchPageAndMonitor() {
    const auto present = [this](uint8_t address) { return app_.Nodes().IsPresent(address); };
    window_.Call([&] {
        // No page switch while the flag is held, while the page drive is absent, or when the page
        // is already on it.
        if (app_.Progress().OperationInProgress() || !present(kPageDrive) ||
            app_.Selection().PageNode() == kPageDrive) {
            return;
        }
        ui_.AnswerSelection({kPageDrive});
        app_.Commands().OnSwitchPageNode();
    });
    // When no switch started, this returns after the settle time alone.
    if (!WaitForNoOperation(kOperationLimit)) return;
    window_.Call([&] {
        const NodeSelection& selection = app_.Selection();
        // The monitor switch needs the page on the page drive and both drives present, and is
        // skipped when both already have a monitor slot.
        if (app_.Progress().OperationInProgress() || !present(kPageDrive) || !present(kRunDrive) ||
            selection.PageNode() != kPageDrive ||
            (selection.SlotOf(kPageDrive) >= 0 && selection.SlotOf(kRunDrive) >= 0)) {
            return;
        }
        ui_.AnswerSelection({kPageDrive, kRunDrive});
        app_.Commands().OnSwitchMonitorNode();
    });
    WaitForNoOperation(kOperationLimit);
}

void OperationsDriver::FetchRandomGroup() {
    int group = -1;
    window_.Call([&] {
        const std::vector<GroupTreeItem>& items = app_.Page().TreeItems();
        if (!PageReady() || items.empty()) return;
        // items is not empty here, so size() - 1 is a valid upper bound; each tree item is equally
        // likely.
        const int item = std::uniform_int_distribution<int>(0, items.size() - 1)(random_);
        group = items[item].group;
        app_.Page().SelectGroupItem(group);
        // A group loaded before is read again, as "更新该项" does.
        if (!app_.Progress().OperationInProgress()) app_.Page().OnRefreshGroup();
    });
    // Nothing was selected when the page was not ready or had no items, and nothing is counted
    // then.
    if (group < 0) return;
    ++figures_.fetches;
    if (!WaitForNoOperation(kOperationLimit)) return;
    window_.Call([&] {
        // A fetch is counted as loaded and checked only if the page still shows that group loaded
        // after the wait.
        if (!ShowsLoaded(group)) return;
        ++figures_.fetchesLoaded;
        CheckGroup(app_.PageTable(), group, kPageDrive, false, "fetched");
    });
}

void OperationsDriver::WriteParameter() {
    int group = -1;
    int position = -1;
    int32_t wanted = 0;
    window_.Call([&] {
        if (!PageReady()) return;
        const ParamValueTable& table = app_.PageTable();
        const FunctionCodeTable* defs = table.Table();
        const int g = app_.Page().ShownGroup();
        if (defs == nullptr || table.GetGroupState(g) != GroupState::Loaded) return;
        // A neighbour of the value of a parameter the person may change at any time.
        std::vector<std::pair<int, int32_t>> candidates;
        // Candidates are parameters with read and modify level 0 and a nonzero ratio, in the group
        // the page shows.
        for (int i = 0; i < defs->GetCount(g); ++i) {
            const FunctionCodeDef* def = defs->Find(g, i);
            const ScaledValue current = table.GetValue(g, i);
            if (def->readLevel != 0 || def->modifyLevel != 0 || current.ratio == 0) continue;
            // +1 is tried first and -1 only if it fails the range; a value of 50 at its maximum of
            // 50 gives 49.
            for (int32_t step : {1, -1}) {
                if (table.ValidateRange(g, i, current.value + step) != 0) continue;
                candidates.emplace_back(i, current.value + step);
                break;
            }
        }
        if (candidates.empty()) return;
        const auto& chosen =
            candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random_)];
        // A nonzero return means the page refused the write; group stays -1 and nothing is
        // counted.
        if (app_.Page().WriteParameter(chosen.first, chosen.second) != 0) return;
        group = g;
        position = chosen.first;
        wanted = chosen.second;
    });
    if (group < 0) return;
    ++figures_.writes;
    if (!WaitForNoOperation(kOperationLimit)) return;
    window_.Call([&] {
        if (!ShowsLoaded(group)) return;
        // The page's value differs after the wait: the write is taken as reported failed and the
        // drive is asked whether it took it.
        if (app_.PageTable().GetValue(group, position).value != wanted) {
            NoteUnconfirmedWrite(*app_.PageTable().Table(), group, position, wanted);
            return;
        }
        ++figures_.writesConfirmed;
        CheckValue(app_.PageTable(), group, position, kPageDrive, "written");
    });
}

// A write reported failed may have reached the drive all the same, its answer lost. The page
// goes on showing the value from before; the upload after it must read the group again, and the
// upload's check finds it when it does not.
void OperationsDriver::NoteUnconfirmedWrite(const FunctionCodeTable& defs, int group, int position,
                                            int32_t wanted) {
    const std::optional<uint16_t> word =
        bus_.ReadRegister(kPageDrive, static_cast<uint16_t>(defs.GetAddress(group, position)));
    // Counted only when the register was read and, scaled by the parameter's ratio, equals the
    // value written.
    if (word && RawToValue(defs.GetRatio(group, position), *word) == wanted)
        ++figures_.writesTakenUnreported;
}

void OperationsDriver::Upload() {
    bool started = false;
    window_.Call([&] {
        if (!PageReady()) return;
        const ParamFileType* type = ParamFileTypeOf(SoakDriveType(kPageDrive));
        // The file goes into the soak folder with the extension of the page drive's parameter file
        // type.
        uploadPath_ = folder_ + "/upload." + type->extension;
        ui_.AnswerFileName(uploadPath_);
        // Set before OnUpload, so that an end reported during that call is accepted by
        // OnUploadFinished.
        uploadRunning_ = true;
        app_.Upload().OnUpload();
        // Refused before its dialog, an upload never tells its end.
        started = !ui_.FileNameUnused();
        if (!started) uploadRunning_ = false;
    });
    if (!started) return;
    ++figures_.uploads;
    if (!WaitForNoOperation(kOperationLimit)) return;
    bool running = true;
    // Up to 50 looks 20 ms apart, about one second after the flag clears, for the end to be
    // reported.
    for (int look = 0; look < 50 && running; ++look) {
        window_.Call([&] { running = uploadRunning_; });
        if (running) std::this_thread::sleep_for(kFlagPoll);
    }
    if (running) figures_.Fail("an upload that got past its dialog never told its end");
}

void OperationsDriver::OnUploadFinished(bool written) {
    if (!uploadRunning_) {
        figures_.Fail("an upload told its end twice, or without running");
        return;
    }
    uploadRunning_ = false;
    ++figures_.uploadsEnded;
    // Cleared first, so an upload that failed or was not written leaves no file for the next
    // download.
    downloadPath_.clear();
    if (!written) return;
    ++figures_.uploadsWritten;
    // Nothing can write the drive before this returns: every operation starts on this thread.
    // What went into the file: the page's loaded groups as they were, the others read now.
    const ParamValueTable& transfer = app_.TransferTable();
    for (int g = 0; g < kGroupCount; ++g) {
        if (transfer.GetGroupState(g) != GroupState::Loaded) continue;
        // The label tells whether the group came from the page's loaded values or was read for the
        // file.
        const bool fromPage = app_.PageTable().Node() == kPageDrive &&
                              app_.PageTable().GetGroupState(g) == GroupState::Loaded;
        CheckGroup(transfer, g, kPageDrive, false,
                   fromPage ? "uploaded (from the page)" : "uploaded (read for the file)");
    }
    uploaded_.BindType(transfer.Table());
    // The file is read back with the page drive's type into uploaded_; a nonzero result is a
    // failure and no download follows.
    if (ReadParamFile(uploadPath_, SoakDriveType(kPageDrive), uploaded_, ui_) != 0) {
        figures_.Fail("the uploaded file does not read back");
        return;
    }
    const FunctionCodeTable& defs = *transfer.Table();
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < defs.GetCount(g); ++i) {
            // Hidden parameters are left out of the comparison between the file and the transfer
            // table.
            if (defs.Find(g, i)->readLevel == kHiddenReadLevel ||
                uploaded_.GetValue(g, i).value == transfer.GetValue(g, i).value) {
                continue;
            }
            figures_.Fail(FormatText("the uploaded file reads back P%X.%02d as %d, not %d", g,
                                     defs.GetSubCode(g, i), uploaded_.GetValue(g, i).value,
                                     transfer.GetValue(g, i).value));
        }
    }
    // Only a file that read back with no error comparison ended early is offered to the download.
    downloadPath_ = uploadPath_;
}

void OperationsDriver::Download() {
    bool ran = false;
    window_.Call([&] {
        if (!PageReady() || downloadPath_.empty()) return;
        ran = true;
        FileImport& dialog = app_.Import();
        // The dialog runs inside the command, with the soak's person marked modal for its whole
        // span.
        dialog.OnDownloadCommand([&] {
            ui_.SetModal(true);
            RunImportDialog(dialog);
            ui_.SetModal(false);
        });
    });
    // A download that wrote the page's drive has the page read again.
    if (ran) WaitForNoOperation(kOperationLimit);
}

void OperationsDriver::RunImportDialog(FileImport& dialog) {
    ui_.AnswerFileName(downloadPath_);
    // Taken at once, so each uploaded file is downloaded at most once, even if the dialog fails.
    downloadPath_.clear();
    dialog.OnChooseFile();
    if (!dialog.FileLoaded()) {
        figures_.Fail("the uploaded file does not open in the download dialog");
        return;
    }
    ui_.AnswerSelection({kPageDrive});
    dialog.OnChooseNode();
    if (dialog.TargetNode() != kPageDrive) return;  // lost meanwhile
    RunImport(ParamDownload::Mode::Download);
    // A comparison follows only a download whose summary says it completed.
    if (dialog.LastSummary().completed) RunImport(ParamDownload::Mode::Compare);
    if (!window_.RunUntil([&] { return dialog.OnExit(); }, kOperationLimit))
        figures_.Fail("the download dialog could not be left");
}

void OperationsDriver::RunImport(ParamDownload::Mode mode) {
    FileImport& dialog = app_.Import();
    // Refused, with a message or none, when the target is believed locked or an operation
    // started by what the dialog's loop ran holds the flag; nothing ends then.
    if (app_.Nodes().GetLocked(kPageDrive) != 0 || app_.Progress().OperationInProgress()) return;
    importMode_ = mode;
    // Both flags are set before the command, so an end reported inside it is accepted by
    // OnImportFinished.
    importRunning_ = true;
    importEnded_ = false;
    if (mode == ParamDownload::Mode::Download) {
        ++figures_.downloads;
        dialog.OnDownload();
    } else {
        ++figures_.compares;
        dialog.OnCompare();
    }
    // On timeout importRunning_ is cleared, so an end that arrives later is reported as a failure.
    if (!window_.RunUntil([this] { return importEnded_; }, kOperationLimit)) {
        figures_.Fail("a download or comparison never told its end");
        importRunning_ = false;
    }
}

void OperationsDriver::OnImportFinished(const DownloadSummary& summary) {
    if (!importRunning_) {
        figures_.Fail("a download or comparison told its end twice, or without running");
        return;
    }
    importRunning_ = false;
    importEnded_ = true;
    if (!summary.completed) {
        // The write after the confirmed ones may have reached the drive.
        const size_t confirmed = summary.writes.size();
        size_t tried = 0;
        for (const ParamDifference& difference : summary.differences) {
            if (!difference.written) continue;
            if (tried++ == confirmed && summary.writeSent) {
                NoteUnconfirmedWrite(*app_.FileTable().Table(), difference.group,
                                     difference.position, difference.file);
            }
        }
        return;
    }
    if (importMode_ == ParamDownload::Mode::Download) {
        ++figures_.downloadsCompleted;
        figures_.downloadWrites += static_cast<long>(summary.writes.size());
        // Every parameter the download may write holds the file's value now.
        const ParamValueTable& file = app_.FileTable();
        for (int g = 0; g < kGroupCount; ++g) {
            // writableOnly leaves out parameters with a nonzero read level, as only level-0 ones
            // are checked against the file's values.
            if (file.GetGroupState(g) == GroupState::Loaded)
                CheckGroup(file, g, kPageDrive, true, "downloaded");
        }
        return;
    }
    ++figures_.comparesCompleted;
    bool clean = true;
    // After a completed download, any difference still marked written is a wrong value; the
    // compare is clean only with none.
    for (const ParamDifference& difference : summary.differences) {
        if (!difference.written) continue;
        clean = false;
        figures_.WrongValue(
            FormatText("after a download, the comparison finds P%X position %d: drive %d, file %d",
                       difference.group, difference.position, difference.drive, difference.file));
    }
    if (clean) ++figures_.comparesClean;
}

void OperationsDriver::DropAndFind() {
    bool dropped = false;
    window_.Call([&] {
        const NodeSelection& selection = app_.Selection();
        // Off the line (its device away) the command is not offered.
        if (!app_.Nodes().IsPresent(kDroppedDrive) || selection.PageNode() == kDroppedDrive ||
            selection.SlotOf(kDroppedDrive) >= 0 || !app_.Commands().Online()) {
            return;
        }
        ui_.AnswerSelection({kDroppedDrive});
        app_.Commands().OnDeleteNode();
        // Whether it was dropped is judged by its presence in the node table after the command.
        dropped = !app_.Nodes().IsPresent(kDroppedDrive);
        // Unless the device went away just now.
        if (!dropped && app_.Commands().Online())
            figures_.Fail("the deleted drive stays in the node table");
    });
    if (!dropped) return;
    ++figures_.drops;
    Discover(kDroppedDrive, kDroppedDrive);
}

void OperationsDriver::CheckGroup(const ParamValueTable& table, int group, uint8_t address,
                                  bool writableOnly, const char* what) {
    const FunctionCodeTable& defs = *table.Table();
    for (int i = 0; i < defs.GetCount(group); ++i) {
        const uint32_t readLevel = defs.Find(group, i)->readLevel;
        // Hidden parameters are never checked; with writableOnly, neither are those with a nonzero
        // read level.
        if (readLevel == kHiddenReadLevel || (writableOnly && readLevel != 0)) continue;
        CheckValue(table, group, i, address, what);
    }
}

void OperationsDriver::CheckValue(const ParamValueTable& table, int group, int position,
                                  uint8_t address, const char* what) {
    const FunctionCodeTable& defs = *table.Table();
    const auto reg = static_cast<uint16_t>(defs.GetAddress(group, position));
    const std::optional<uint16_t> word = bus_.ReadRegister(address, reg);
    // An unreadable register gives -1 and is always reported wrong, even when the table shows -1.
    const int32_t held = word ? RawToValue(defs.GetRatio(group, position), *word) : -1;
    const int32_t shown = table.GetValue(group, position).value;
    ++figures_.valuesChecked;
    if (word && held == shown) return;
    figures_.WrongValue(FormatText("%s P%X.%02d of drive %d: %d, the drive holds %d", what, group,
                                   defs.GetSubCode(group, position), address, shown, held));
}

}  // namespace vantaro::soak
