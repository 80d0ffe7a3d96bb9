#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/task_completion.h"
#include "config/drive_types.h"
#include "config/function_code_table.h"
#include "params/hex_ratio_warning.h"

namespace vantaro {

class CCommEngine;
class CProgressDlg;
class NodeTable;
class ParamValueTable;
class ProgressOwner;
class SharedCommSettings;
class Ui;

// One item of the group tree under its root: a group with definitions.
struct GroupTreeItem {
    int group = 0;
    std::string text;  // "P%X族 %s"
};

// The parameter page of the page node: the group tree, the list of the shown group, the
// fetch by blocks, the editors' procedure, the write with read-back and the unlock that
// either may need. The tree and list widgets show its state and forward clicks to it.
// Everything public runs on the window thread; completions run on the communication thread
// and only write fields and post.
class ParamPage {
  public:
    ParamPage(CCommEngine& engine, SharedCommSettings& settings, NodeTable& nodes,
              const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes,
              ParamValueTable& table, ProgressOwner& owner, CProgressDlg& progress, Ui& ui);
    ParamPage(const ParamPage&) = delete;
    ParamPage& operator=(const ParamPage&) = delete;

    // The page node changed. Ignored while another operation runs.
    void OnPageNode(int address);
    // The page node's drive type changed: the node stays, the tree is rebuilt,
    // after the running operation when there is one.
    void OnPageType(uint32_t driveType);
    // The page node for upload, download and the control panel; 0 for none.
    int PageNode() const;

    // Group tree. The root names the drive type; empty without definitions.
    const std::string& TreeRootText() const { return rootText_; }
    const std::vector<GroupTreeItem>& TreeItems() const { return treeItems_; }
    // The group whose tree item is selected, or -1 (none, or the root).
    int SelectedTreeGroup() const { return selectedGroup_; }
    // The person selected a tree item, or clicked the selected one; -1 for the root.
    void OnTreeSelection(int group);
    // Selects group g's item, which shows that group as a selection by hand would.
    void SelectGroupItem(int group);

    // Page list. Rows hold positions of the shown group.
    int ShownGroup() const { return group_.load(); }
    bool FilterOn() const { return filter_.load() != 0; }
    bool Inactive() const { return inactive_.load() != 0; }
    const std::vector<int>& Rows() const { return rows_; }
    // The page table: the page node's definitions and values.
    const ParamValueTable& Values() const { return table_; }
    // Column 0..4 of a row: "P%X.%02d", name, default, current value, remark.
    std::string CellText(int row, int column);

    void ShowGroup(int group, bool onlyIfChanged);
    int FetchPage();
    // The last position of the block that starts at first (hidden parameters skipped), or -1.
    int FindPageBlock(int& first) const;

    // "只显示不同项" and "更新该项".
    void OnToggleFilter();
    void OnRefreshGroup();
    bool RefreshEnabled() const;
    // The page window closes: its pending reads and writes go.
    void OnClose();
    // The page node was unlocked elsewhere: the shown group, left unloaded by the lock, is
    // fetched now.
    void OnUnlocked();
    // Another operation wrote parameters into the page node: every group is read again when
    // shown, the shown group at once.
    void OnDriveWritten();

    // Double-click on row position i: the checks, the editor, the write.
    void EditParameter(int position);
    int WriteParameter(int position, int32_t value);

    // Listeners: the tree was rebuilt or its selection moved; the rows changed;
    // the texts changed.
    void ListenTree(std::function<void()> listener) {
        treeListeners_.push_back(std::move(listener));
    }
    void ListenRows(std::function<void()> listener) {
        rowListeners_.push_back(std::move(listener));
    }
    void ListenRepaint(std::function<void()> listener) {
        repaintListeners_.push_back(std::move(listener));
    }
    // The control panel's "密码锁定" box follows the node's locked flag; posted to the window
    // thread whenever this page changes that flag or gives up an unlock.
    void SetLockBoxRefresh(std::function<void()> refresh) { lockBoxRefresh_ = std::move(refresh); }

  private:
    // What a reply of the page belongs to. Positions are below 100.
    struct BlockContext {
        uint8_t first;
        uint8_t last;
    };
    struct WriteContext {
        uint8_t position;
    };
    enum class UnlockFor : uint8_t { Fetch, Write };
    // An unlock, and the write it holds back when it was asked for one.
    struct UnlockContext {
        UnlockFor purpose;
        uint8_t position;
        uint16_t word;
    };

    // Entered with the operation flag held; shows the first group.
    void RebuildTree();
    // With the flag held: a drive-type change that had to wait rebuilds the page (true).
    bool ApplyPendingType();
    void NotifyTree();
    void ClearRows();
    // Fills the rows from the table (window thread); the operation flag is not touched.
    void FillRows();
    void PostFillRows();
    void PostRepaint();
    void RefreshLockBox();
    bool TakeOperation();
    void ReleaseOperation();
    bool Listening() const;
    uint16_t WriteRegister(int position) const;

    // Fetch steps shared by the page completion and the unlock.
    bool AddBlock(int first, int last);
    void StartFetch();
    // The progress window closes and the shown group is not loaded; FailFetch also frees the
    // operation.
    void EndFetch();
    void FailFetch();

    bool AskPasswordAndUnlock(const char* question, const UnlockContext& unlock);
    bool QueueWrite(int position, int32_t value);

    void OnPageReply(const BlockContext& block, const Reply& reply);
    void OnWriteDone(const WriteContext& write, const Reply& reply);
    void OnReReadDone(const WriteContext& write, const Reply& reply);
    void OnUnlockDone(const UnlockContext& unlock, const Reply& reply);

    CCommEngine& engine_;
    SharedCommSettings& settings_;
    NodeTable& nodes_;
    const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes_;
    ParamValueTable& table_;
    ProgressOwner& owner_;
    CProgressDlg& progress_;
    Ui& ui_;

    // Tree (window thread).
    std::string rootText_;
    std::vector<GroupTreeItem> treeItems_;
    int selectedGroup_ = -1;
    bool rebuilding_ = false;
    uint32_t pendingType_ = kNoDriveType;

    // Page: read by completions, so atomic.
    std::atomic<int> group_{0};
    std::atomic<uint32_t> filter_{0};
    std::atomic<uint32_t> inactive_{1};
    // The current block's replies: completions only, one block at a time.
    int received_ = 0;
    bool blockFailed_ = false;
    int32_t lastError_ = 0;

    std::vector<int> rows_;
    // Hexadecimal parameters whose ratio message was already shown for this fill.
    HexRatioWarning ratioWarning_;

    std::vector<std::function<void()>> treeListeners_;
    std::vector<std::function<void()>> rowListeners_;
    std::vector<std::function<void()>> repaintListeners_;
    std::function<void()> lockBoxRefresh_;
};

}  // namespace vantaro
