/*
 * Runs the parameter page: a tree of the groups the bound node's drive type defines, a
 * block-by-block fetch of one group's values, and the rows that list the loaded group. Each
 * command first takes the progress dialog's operation flag. Every path then releases it, either
 * directly or after the fetch's last reply. A new drive type waits in pendingType_ until a command
 * holds the flag. OnPageReply stores each block's values in the value table and posts FillRows to
 * the window thread.
 */
#include "params/param_page.h"

#include "base/format_text.h"
#include "base/progress_dlg.h"
#include "base/progress_owner.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/comm_settings.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"

namespace vantaro {

ParamPage::ParamPage(CCommEngine& engine, SharedCommSettings& settings, NodeTable& nodes,
                     const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes,
                     ParamValueTable& table, ProgressOwner& owner, CProgressDlg& progress, Ui& ui)
    : engine_(engine),
      settings_(settings),
      nodes_(nodes),
      functionCodes_(functionCodes),
      table_(table),
      owner_(owner),
      progress_(progress),
      ui_(ui) {}

int ParamPage::PageNode() const {
    return table_.Node();
}

bool ParamPage::Listening() const {
    return settings_.Load().WorkMode == kWorkModeListen;
}

bool ParamPage::TakeOperation() {
    return progress_.TryBeginOperation();
}

void ParamPage::ReleaseOperation() {
    progress_.EndOperation();
}

void ParamPage::RefreshLockBox() {
    if (lockBoxRefresh_) ui_.post(lockBoxRefresh_);
}

// A refused binding releases the flag at once; otherwise the flag taken here travels through
// RebuildTree into ShowGroup(0), which releases it or hands it to a fetch.
void ParamPage::OnPageNode(int address) {
    if (!TakeOperation()) return;
    if (table_.BindNode(address) != 0) {
        ReleaseOperation();
        return;
    }
    pendingType_ = kNoDriveType;
    RebuildTree();
}

void ParamPage::OnPageType(uint32_t driveType) {
    if (driveType >= static_cast<uint32_t>(kDriveTypeCount)) return;
    // A running fetch or write still works on the old definitions: the change waits for the
    // page's next command.
    pendingType_ = driveType;
    // Without the flag the type stays pending, to be applied by the next OnTreeSelection,
    // OnToggleFilter or OnRefreshGroup; a new node binding drops it.
    if (TakeOperation()) ApplyPendingType();
}

// True means the caller's flag has gone into RebuildTree, so the caller must stop.
bool ParamPage::ApplyPendingType() {
    if (pendingType_ == kNoDriveType) return false;
    table_.BindType(&functionCodes_[pendingType_]);
    pendingType_ = kNoDriveType;
    RebuildTree();
    return true;
}

// Needs the flag held, since ShowGroup(0) at the end releases it or starts a fetch of group 0;
// groups with no definitions get no tree item.
void ParamPage::RebuildTree() {
    rebuilding_ = true;
    treeItems_.clear();
    rootText_.clear();
    selectedGroup_ = -1;
    const FunctionCodeTable* defs = table_.Table();
    if (defs != nullptr) {
        rootText_ = DriveTypeText(nodes_.GetDriveType(table_.Node()));
        for (int g = 0; g < kGroupCount; ++g) {
            if (defs->GetCount(g) == 0) continue;
            treeItems_.push_back({g, FormatText("P%X族 %s", g, defs->GetDescription(g).c_str())});
        }
        inactive_ = 0;
        filter_ = 0;
    }
    // The tree widget empties and refills itself here; its selection signals are ignored.
    NotifyTree();
    rebuilding_ = false;
    ShowGroup(0, false);
}

void ParamPage::NotifyTree() {
    for (const auto& listener : treeListeners_)
        listener();
}

// Listen mode and the tree's own refill are ignored. The clicked group is recorded even when the
// flag is busy. With a pending type, group 0 of the new tree is shown instead.
void ParamPage::OnTreeSelection(int group) {
    if (Listening() || rebuilding_) return;
    selectedGroup_ = group;
    if (!TakeOperation() || ApplyPendingType()) return;
    ShowGroup(group, true);
}

// A group with no tree item does nothing and takes no flag; otherwise the tree listeners are
// notified and the click path runs.
void ParamPage::SelectGroupItem(int group) {
    for (const GroupTreeItem& item : treeItems_) {
        if (item.group != group) continue;
        selectedGroup_ = group;
        NotifyTree();
        OnTreeSelection(group);
        return;
    }
}

void ParamPage::ShowGroup(int group, bool onlyIfChanged) {
    if (group < 0 || group >= kGroupCount) {
        ReleaseOperation();
        return;
    }
    const FunctionCodeTable* defs = table_.Table();
    if (defs == nullptr) {
        ClearRows();
        ReleaseOperation();
        return;
    }
    // The shown group left unloaded (a refused unlock, a failed read) is fetched again.
    const bool shownAlready = group == group_ && table_.GetGroupState(group) == GroupState::Loaded;
    // An empty group, or a click on the group already shown and loaded, releases the flag and
    // keeps the rows.
    if (defs->GetCount(group) == 0 || (onlyIfChanged && shownAlready)) {
        ReleaseOperation();
        return;
    }
    group_ = group;
    FetchPage();
}

// Returns -1 only without definitions and 0 otherwise, so the result does not tell whether a fetch
// started.
int ParamPage::FetchPage() {
    const FunctionCodeTable* defs = table_.Table();
    if (defs == nullptr) {
        ReleaseOperation();
        return -1;
    }
    ClearRows();
    const int group = group_;
    if (table_.GetGroupState(group) == GroupState::Loaded) {
        ReleaseOperation();
        FillRows();
        return 0;
    }
    if (inactive_) {
        ReleaseOperation();
        return 0;
    }
    if (!engine_.CommOpen()) {
        ui_.message("目前处于离线状态, 该功能码不能获取.请设置为在线再操作,谢谢!");
        ReleaseOperation();
        return 0;
    }
    owner_.SetProgressText("正在获取页面信息");
    owner_.SetProgressTitle("获取页面信息的进度");
    owner_.PostBegin(defs->GetCount(group));
    // Loading is set before the unlock or fetch starts, so a ParamJump waiting on this group keeps
    // its target.
    table_.SetGroupState(group, GroupState::Loading);
    if (nodes_.GetLocked(table_.Node()) == 0) {
        StartFetch();
        return 0;
    }
    // When no unlock was started, the progress, group state and flag are undone here; on success
    // the flag stays held.
    if (!AskPasswordAndUnlock("系统已经被锁定,需要输入密码才可以!", {UnlockFor::Fetch, 0, 0})) {
        owner_.PostEnd();
        table_.SetGroupState(group, GroupState::NotLoaded);
        RefreshLockBox();
        ReleaseOperation();
    }
    return 0;
}

// Moves first past hidden items and returns the last index of the run of consecutive addresses
// from there. Returns -1 when first is out of range or only hidden items remain. Example: item 0
// hidden and items 1 to 3 at 0x101, 0x102 and 0x104 give first 1 and last 2.
int ParamPage::FindPageBlock(int& first) const {
    const FunctionCodeTable* defs = table_.Table();
    if (defs == nullptr) return -1;
    const int group = group_;
    const int n = defs->GetCount(group);
    if (first < 0 || first >= n) return -1;
    while (static_cast<uint32_t>(defs->GetReadLevel(group, first)) == kHiddenReadLevel) {
        if (++first >= n) return -1;
    }
    int32_t address = defs->GetAddress(group, first);
    int last = first;
    while (last + 1 < n && last + 1 - first < kMaxRegistersPerRead &&
           static_cast<uint32_t>(defs->GetReadLevel(group, last + 1)) != kHiddenReadLevel &&
           defs->GetAddress(group, last + 1) == address + 1) {
        ++last;
        ++address;
    }
    return last;
}

void ParamPage::StartFetch() {
    int first = 0;
    const int last = FindPageBlock(first);
    // A group with nothing readable, or a task that could not be added, ends the fetch with the
    // group NotLoaded and the flag free.
    if (last < 0 || !AddBlock(first, last)) FailFetch();
}

bool ParamPage::AddBlock(int first, int last) {
    // The counters are per block, because OnPageReply turns the reply count into the item index.
    received_ = 0;
    blockFailed_ = false;
    lastError_ = 0;
    const int group = group_;
    const BlockContext block{static_cast<uint8_t>(first), static_cast<uint8_t>(last)};
    return engine_.AddTaskRange(TaskClass::Page, table_.Node(), kFunctionRead,
                                table_.Table()->GetAddress(group, first), last - first + 1,
                                Bind<&ParamPage::OnPageReply>(*this, block), 0) == 0;
}

void ParamPage::EndFetch() {
    owner_.PostEnd();
    table_.SetGroupState(group_, GroupState::NotLoaded);
}

void ParamPage::FailFetch() {
    EndFetch();
    ReleaseOperation();
}

void ParamPage::OnPageReply(const BlockContext& block, const Reply& reply) {
    const int first = block.first;
    const int last = block.last;
    const int32_t data = reply.value;
    const int32_t result = reply.result;
    ++received_;
    // Replies are taken in the block's order: for first 4 and last 6, the third reply is item 6,
    // the block's end.
    const int i = first + received_ - 1;
    const int group = group_;
    // Once inactive_ is set, the block's replies are dropped and its last reply fails the fetch.
    if (inactive_) {
        if (i == last) FailFetch();
        return;
    }
    if (result == result::kOk && !blockFailed_) {
        const FunctionCodeTable* defs = table_.Table();
        const int32_t ratio = defs->GetRatio(group, i);
        // The register's 16 bits are scaled by the item's ratio before being stored.
        table_.SetValue(group, i, RawToValue(ratio, static_cast<uint16_t>(data)), 0);
        constexpr const char* kFetched =
            "已取[P%x.%02d]的页面参数,值为[%d],正在获取[P%x.%02d]的页面参数";
        if (i < last) {
            owner_.SetProgressText(FormatText(kFetched, group, defs->GetSubCode(group, i), data,
                                              group, defs->GetSubCode(group, i + 1)));
            owner_.PostTextAndPosition(i);
            return;
        }
        int next = i + 1;
        const int nextLast = FindPageBlock(next);
        // With no readable item left, the group becomes Loaded and the flag is released before the
        // rows are filled on the window thread.
        if (nextLast < 0) {
            owner_.PostEnd();
            table_.SetGroupState(group, GroupState::Loaded);
            ReleaseOperation();
            PostFillRows();
            return;
        }
        owner_.SetProgressText(FormatText(kFetched, group, defs->GetSubCode(group, i), data, group,
                                          defs->GetSubCode(group, next)));
        owner_.PostTextAndPosition(i);
        if (!AddBlock(next, nextLast)) FailFetch();
        return;
    }
    // One failed reply fails the block; the rest of it is still awaited.
    blockFailed_ = true;
    // lastError_ keeps the latest failing code; successful replies after it leave it unchanged.
    if (result != result::kOk) lastError_ = result;
    if (i != last) return;
    // Only the block's last reply decides between the locked path and the general failure path.
    if (result == result::kLocked) {
        // The flag and the message come before the operation is free: whoever takes it next
        // finds the node locked.
        EndFetch();
        nodes_.SetLocked(table_.Node(), 1);
        RefreshLockBox();
        owner_.ShowMessageLater("系统已经被锁定,需要输入密码才可以!请首先取消锁定");
        ReleaseOperation();
        return;
    }
    owner_.PostEnd();
    if (result != result::kDeleted) {
        owner_.ShowMessageLater(
            FormatText("由于其他原因,返回失败,失败码为[%s],获取参数失败", ResultText(lastError_)));
    }
    table_.SetGroupState(group, GroupState::NotLoaded);
    ReleaseOperation();
}

void ParamPage::ClearRows() {
    rows_.clear();
    for (const auto& listener : rowListeners_)
        listener();
}

// Resetting the warning lets each fill post a hexadecimal ratio message once per parameter; with
// the filter on, items equal to their default are left out.
void ParamPage::FillRows() {
    rows_.clear();
    ratioWarning_.Reset();
    const FunctionCodeTable* defs = table_.Table();
    const int group = group_;
    if (defs != nullptr && table_.GetGroupState(group) == GroupState::Loaded) {
        for (int i = 0; i < defs->GetCount(group); ++i) {
            if (filter_ && table_.GetValue(group, i).value == defs->GetDefaultValue(group, i)) {
                continue;
            }
            rows_.push_back(i);
        }
    }
    for (const auto& listener : rowListeners_)
        listener();
}

void ParamPage::PostFillRows() {
    // OnPageReply runs on the communication thread, so the rows are filled on the window thread.
    ui_.post([this] { FillRows(); });
}

void ParamPage::PostRepaint() {
    ui_.post([this] {
        for (const auto& listener : repaintListeners_)
            listener();
    });
}

std::string ParamPage::CellText(int row, int column) {
    const FunctionCodeTable* defs = table_.Table();
    if (defs == nullptr || row < 0 || row >= static_cast<int>(rows_.size())) return "";
    const int group = group_;
    const int i = rows_[row];
    const FunctionCodeDef* def = defs->Find(group, i);
    if (def == nullptr) return "";
    switch (column) {
        case 0:
            return FormatText("P%X.%02d", group, def->subCode);
        case 1:
            return def->name;
        case 2:
            return table_.DefaultValueText(group, i);
        case 3:
            // Shown once per fill, never from inside the paint.
            if (ratioWarning_.Refuses(*def, group, i, ui_)) return "";
            return table_.CurrentValueText(group, i, ui_);
        case 4:
            return table_.RemarkText(group, i);
        default:
            return "";
    }
}

void ParamPage::OnToggleFilter() {
    if (!TakeOperation() || ApplyPendingType()) return;
    // FetchPage refills from stored values when the group is loaded, so toggling the filter then
    // needs no read.
    filter_ = filter_ ? 0 : 1;
    FetchPage();
}

void ParamPage::OnDriveWritten() {
    // Every loaded group becomes stale after a write; only the shown group is fetched again now,
    // and only if the flag is free.
    for (int g = 0; g < kGroupCount; ++g) {
        if (table_.GetGroupState(g) == GroupState::Loaded)
            table_.SetGroupState(g, GroupState::NotLoaded);
    }
    if (TakeOperation()) ShowGroup(group_, false);
}

void ParamPage::OnUnlocked() {
    // Only a shown group left NotLoaded, such as after a fetch refused by the lock, is fetched
    // again.
    if (group_ < 0 || group_ >= kGroupCount ||
        table_.GetGroupState(group_) != GroupState::NotLoaded)
        return;
    if (TakeOperation()) ShowGroup(group_, false);
}

bool ParamPage::RefreshEnabled() const {
    return !progress_.OperationInProgress();
}

void ParamPage::OnRefreshGroup() {
    if (!TakeOperation() || ApplyPendingType()) return;
    // Forcing NotLoaded makes FetchPage read the group from the drive even if it was loaded.
    table_.SetGroupState(group_, GroupState::NotLoaded);
    FetchPage();
}

void ParamPage::OnClose() {
    engine_.CancelPool(TaskClass::Page);
}

}  // namespace vantaro
