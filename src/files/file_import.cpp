/*
 * Keeps the file-import dialog's state. OnChooseFile reads a parameter file into the file table
 * and rebuilds the group tree; ShowGroup and FillRows choose which positions of the shown group
 * become rows, and CellText formats them. OnChooseNode picks a target drive of the file's type.
 * StartOperation hands the target and mode to ParamDownload, whose end comes back through
 * OnFinished. Each change of state ends in Notify, whose bits tell the widget what to redraw;
 * StartDialog clears the state at each opening because the object outlives the dialog.
 */
#include "files/file_import.h"

#include "base/channel_selection.h"
#include "base/format_text.h"
#include "base/progress_dlg.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "files/atomic_file.h"
#include "files/difference_texts.h"
#include "files/param_file.h"
#include "files/param_file_types.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"
#include "params/value_editing.h"
#include "params/value_format.h"

namespace vantaro {

namespace {

// The open dialog's filter, as it has always read: the KRX300 text lacks its bracket.
constexpr const char* kOpenFilter =
    "KRX通用型(*.krxg)|*.krxg|KRX供水专用(*.krxw)|*.krxw|KRX张力卡(*.krxr)|*.krxr|"
    "KRX150中频(*.krxm1)|*.krxm1|KRX300中频(*.krxm2|*.krxm2|KRM通用型(*.krmg)|*.krmg|"
    "KRM中频(*.krmm)|*.krmm|KRS通用型(*.krsg)|*.krsg||";
constexpr const char* kCsvFilter = "CSV文件(*.csv)|*.csv||";
constexpr int32_t kNoDescLines = 255;

}  // namespace

FileImport::FileImport(CCommEngine& engine, NodeTable& nodes, NodeCommands& commands,
                       ParamPage& page,
                       const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes,
                       ParamValueTable& fileTable, ParamValueTable& transferTable,
                       CProgressDlg& progress, Ui& ui)
    : engine_(engine),
      nodes_(nodes),
      commands_(commands),
      page_(page),
      functionCodes_(functionCodes),
      file_(fileTable),
      transfer_(transferTable),
      progress_(progress),
      ui_(ui),
      owner_(ui, progress),
      download_(engine, nodes, fileTable, transferTable, owner_, progress, ui),
      lock_(engine, nodes, progress, ui, TaskClass::Download) {
    // A lock report from the download and a change from the lock toggle both end in OnLockChanged,
    // which redraws the lock display and the target area.
    download_.ListenFinished([this](const DownloadSummary& summary) { OnFinished(summary); });
    download_.ListenLocked([this] { OnLockChanged(); });
    lock_.ListenChanged([this](int, bool) { OnLockChanged(); });
}

void FileImport::OnDownloadCommand(const std::function<void()>& runDialog) {
    if (!commands_.EnsureOnline("目前处于离线状态,不能下载,是否要设置在线状态?")) return;
    const int node = page_.PageNode();
    // Node 0 counts as no page node, and addresses from kNodeCount up lie outside the node table.
    if (node == 0 || node >= kNodeCount) {
        ui_.message("当前节点不存在,下载无法工作");
        return;
    }
    // The monitor's reads stay suspended for as long as runDialog blocks, and resume before the
    // page is refreshed below.
    engine_.SuspendPool(TaskClass::Monitor);
    StartDialog();
    runDialog();
    engine_.ResumePool(TaskClass::Monitor);
    // The page would go on showing the values it read before.
    if (wrotePageNode_) page_.OnDriveWritten();
}

void FileImport::StartDialog() {
    // Clears every per-opening field, the last summary included, so nothing from an earlier
    // opening shows.
    fileLoaded_ = false;
    fileType_ = kNoDriveType;
    path_.clear();
    target_ = 0;
    rootText_.clear();
    treeItems_.clear();
    group_ = 0;
    filter_ = false;
    rows_.clear();
    summary_ = {};
    wrotePageNode_ = false;
}

void FileImport::OnChooseFile() {
    if (progress_.OperationInProgress()) return;
    const std::optional<std::string> path = ui_.openFileName(kOpenFilter);
    if (!path) return;
    const uint32_t type = DriveTypeOfFile(*path);
    if (type == kNoDriveType) {
        ui_.message("文件类型非法,请重新选择");
        return;
    }
    // A file of another drive type drops the target, since the target must be of the file's type;
    // a file of the same type keeps it.
    if (type != fileType_) SetTarget(0);
    fileType_ = type;
    fileLoaded_ = false;
    // Both tables are bound to the new type's definitions before reading, so a later download uses
    // the same definitions as the file.
    file_.BindType(&functionCodes_[type]);
    transfer_.BindType(&functionCodes_[type]);
    ratioWarning_.Reset();
    // Rebuilt before the read so the old file's groups stop showing; if the read fails,
    // fileLoaded_ stays false and this tree remains.
    RebuildTree();
    path_ = *path;
    // A nonzero result means the read failed; path_ is kept all the same.
    if (ReadParamFile(path_, type, file_, ui_) != 0) return;
    fileLoaded_ = true;
    RebuildTree();
}

void FileImport::RebuildTree() {
    // fillingTree_ makes OnTreeSelection ignore the selections the widget reports while its items
    // are replaced.
    fillingTree_ = true;
    rootText_.clear();
    treeItems_.clear();
    const FunctionCodeTable* defs = file_.Table();
    for (int g = 0; defs != nullptr && g < kGroupCount; ++g) {
        // Groups without definitions, or not read completely from the file, get no item.
        if (defs->GetCount(g) == 0 || file_.GetGroupState(g) != GroupState::Loaded) continue;
        treeItems_.push_back({g, FormatText("P%X族 %s", g, defs->GetDescription(g).c_str())});
    }
    if (!treeItems_.empty()) {
        rootText_ = DriveTypeText(fileType_);
        // A new tree turns the filter off; with no items the filter keeps its state.
        filter_ = false;
    }
    ShowGroup(0);
    fillingTree_ = false;
    Notify(kImportTree | kImportRows);
}

void FileImport::OnTreeSelection(int group) {
    // Selecting the group already shown does nothing; the root reports 0 and shows group 0.
    if (fillingTree_ || group == group_) return;
    ShowGroup(group);
    Notify(kImportRows);
}

void FileImport::ShowGroup(int group) {
    const FunctionCodeTable* defs = file_.Table();
    if (defs == nullptr) {
        rows_.clear();
        return;
    }
    // A group without definitions is not shown: group_ and rows_ keep their values.
    if (defs->GetCount(group) == 0) return;
    group_ = group;
    FillRows();
}

void FileImport::FillRows() {
    rows_.clear();
    const FunctionCodeTable* defs = file_.Table();
    if (defs == nullptr || file_.GetGroupState(group_) != GroupState::Loaded) return;
    for (int i = 0; i < defs->GetCount(group_); ++i) {
        // With the filter on, a row is left out when its file value equals the default: default 50
        // and file value 50 hide it.
        if (filter_ && file_.GetValue(group_, i).value == defs->Find(group_, i)->defaultValue)
            continue;
        rows_.push_back(i);
    }
}

std::string FileImport::CellText(int row, int column) {
    const FunctionCodeTable* defs = file_.Table();
    // A row indexes rows_, whose entries are positions in group_.
    if (defs == nullptr || row < 0 || row >= static_cast<int>(rows_.size())) return "";
    const int g = group_;
    const int i = rows_[static_cast<size_t>(row)];
    const FunctionCodeDef* def = defs->Find(g, i);
    if (def == nullptr) return "";
    switch (column) {
        case 0:
            return FormatText("P%X.%02d", g, def->subCode);
        case 1:
            return def->name;
        case 2:
            return file_.DefaultValueText(g, i);
        case 3:
            // Shown once per file, never from inside the paint.
            if (ratioWarning_.Refuses(*def, g, i, ui_)) return "";
            return file_.CurrentValueText(g, i, ui_);
        case 4:
            return file_.RemarkText(g, i);
        default:
            return "";
    }
}

void FileImport::OnToggleFilter() {
    filter_ = !filter_;
    FillRows();
    Notify(kImportRows);
}

void FileImport::EditFileValue(int row) {
    if (progress_.OperationInProgress() || row < 0 || row >= static_cast<int>(rows_.size())) return;
    const int g = group_;
    const int i = rows_[static_cast<size_t>(row)];
    const FunctionCodeTable* defs = file_.Table();
    if (defs == nullptr || defs->GetCount(g) == 0) return;
    const ScaledValue current = file_.GetValue(g, i);
    const FunctionCodeDef* def = defs->Find(g, i);
    // Ratio 0, or a modifyLevel of 2 or more, opens no editor.
    if (current.ratio == 0 || def == nullptr || def->modifyLevel >= 2) return;
    // The file table belongs to no drive, so a parameter editable only while stopped is too.
    const uint32_t status = nodes_.GetStatus(file_.Node());
    // When the file table's node is 0 the status is not checked; otherwise a level-1 parameter is
    // refused while that node runs forward or reverse.
    if (def->modifyLevel == 1 && file_.Node() != 0 &&
        (status == kStatusForward || status == kStatusReverse)) {
        return;
    }
    // A parameter without description lines, or whose description count equals kNoDescLines, opens
    // no editor.
    if (def->descLines.empty() || defs->GetDescCount(g, i) == kNoDescLines) return;
    const std::optional<int32_t> entered = RunValueEditor(
        ui_, g, *def, current.ratio, def->readLevel == kHiddenReadLevel ? 0 : current.value);
    // A cancelled editor or an unchanged value leaves the table untouched.
    if (!entered || *entered == current.value) return;
    // A nonzero result means the value is out of range; the message gives the minimum and maximum
    // in the editor's units.
    if (file_.ValidateRange(g, i, *entered) != 0) {
        ui_.message(RangeMessage(EditorFor(current.ratio, def->valueKind), file_.GetMinValue(g, i),
                                 file_.GetMaxValue(g, i), current.ratio));
        return;
    }
    file_.SetValue(g, i, *entered, 0);
    // With the filter on, the edited value may now equal its default, so the rows are rebuilt.
    if (filter_) FillRows();
    Notify(kImportRows);
}

void FileImport::OnChooseNode() {
    if (progress_.OperationInProgress() || !fileLoaded_) return;
    ChannelSelection selection(1, "选择下载节点");
    selection.AddCategory(DriveTypeText(fileType_));
    // Address 0 is never offered. Only nodes that are present, have a known status and match the
    // file's drive type are listed.
    for (int address = 1; address < kNodeCount; ++address) {
        const uint32_t status = nodes_.GetStatus(address);
        if (status == kStatusAbsent || status >= kStatusCount ||
            nodes_.GetDriveType(address) != fileType_) {
            continue;
        }
        selection.AddItem(FormatText("节点%d", address), 0, static_cast<uint32_t>(address));
    }
    if (!ui_.selectChannels(selection)) return;
    // Confirming with nothing chosen clears the target; choosing the current target again sends no
    // notification.
    if (selection.Chosen().empty()) {
        SetTarget(0);
    } else if (static_cast<int>(selection.Chosen().front()) != target_) {
        SetTarget(static_cast<int>(selection.Chosen().front()));
    }
}

void FileImport::SetTarget(int address) {
    target_ = address;
    Notify(kImportTarget);
}

bool FileImport::LockBoxChecked() const {
    // With no target the box is unchecked; otherwise it mirrors the node table's locked flag.
    return target_ != 0 && nodes_.GetLocked(target_) != 0;
}

void FileImport::OnLockChanged() {
    if (lockDisplayRefresh_) lockDisplayRefresh_();
    Notify(kImportTarget);
}

std::string FileImport::TargetText() const {
    return FormatText("目的节点:%d", target_);
}

void FileImport::OnLockBoxClicked() {
    // The box shows the drive's flag, whatever the click made of it.
    Notify(kImportTarget);
    // The new flag comes back through lock_'s listener into OnLockChanged, which redraws again.
    lock_.Toggle(target_);
}

void FileImport::OnDownload() {
    StartOperation(ParamDownload::Mode::Download);
}

void FileImport::OnCompare() {
    StartOperation(ParamDownload::Mode::Compare);
}

void FileImport::StartOperation(ParamDownload::Mode mode) {
    // Nothing starts while another operation runs, without a target, or before a file has been
    // read.
    if (progress_.OperationInProgress() || target_ == 0 || !fileLoaded_) return;
    transfer_.BindType(file_.Table());
    // A locked target is refused before the progress operation is claimed, so no operation is left
    // open.
    if (nodes_.GetLocked(target_) != 0) {
        ui_.message("目的节点密码保护, 请解锁后再处理.");
        return;
    }
    // False means another operation already holds the shared progress dialog.
    if (!progress_.TryBeginOperation()) return;
    mode_ = mode;
    download_.Start(static_cast<uint8_t>(target_), mode);
}

void FileImport::OnFinished(const DownloadSummary& summary) {
    summary_ = summary;
    // wrotePageNode_ is only ever set here; OnDownloadCommand reads it after runDialog returns, to
    // refresh the page.
    if (summary.writeSent && target_ == page_.PageNode()) wrotePageNode_ = true;
    if (finished_) finished_(summary);
    // Only a completed comparison announces differences; a download or an unfinished comparison
    // just replaces summary_.
    if (mode_ == ParamDownload::Mode::Compare && summary.completed) Notify(kImportDifferences);
}

std::string FileImport::DifferenceCell(int row, int column) const {
    const FunctionCodeTable* defs = file_.Table();
    if (defs == nullptr || row < 0 || row >= static_cast<int>(summary_.differences.size()))
        return "";
    return DifferenceText(*defs, summary_.differences[static_cast<size_t>(row)], column);
}

void FileImport::OnSaveDifferences() {
    const FunctionCodeTable* defs = file_.Table();
    if (defs == nullptr) return;
    const std::optional<std::string> path = ui_.saveFileName(kCsvFilter, "csv", "");
    if (!path) return;
    const std::optional<FileWriteError> failure =
        WriteFileAtomically(*path, DifferencesCsv(*defs, summary_.differences));
    // The system error code is shown in hexadecimal. Nothing is shown on success.
    if (failure) ui_.message(FormatText("比较结果保存失败, 错误原因码为[0X%X]", failure->error));
}

bool FileImport::OnExit() {
    if (progress_.OperationInProgress()) return false;
    // Pending download tasks are cancelled, so none of them runs on after the dialog closes.
    engine_.CancelPool(TaskClass::Download);
    return true;
}

void FileImport::Notify(unsigned changes) {
    if (listener_) listener_(changes);
}

}  // namespace vantaro
