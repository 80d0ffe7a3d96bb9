#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/progress_owner.h"
#include "comm/task_completion.h"
#include "config/drive_types.h"
#include "config/function_code_table.h"
#include "files/param_download.h"
#include "params/hex_ratio_warning.h"
#include "params/lock_toggle.h"
#include "params/param_page.h"

namespace vantaro {

class CCommEngine;
class CProgressDlg;
class NodeCommands;
class NodeTable;
class ParamValueTable;
class Ui;

// What a change of the dialog's state touched, as bits.
enum ImportChange : unsigned {
    kImportTree = 1,         // the tree was rebuilt; the rows too
    kImportRows = 2,         // the rows of the shown group
    kImportTarget = 4,       // the target's text or the lock box
    kImportDifferences = 8,  // a comparison ended: LastSummary() holds its differences
};

// "文件导入": a parameter file shown group by group beside each parameter's default, its
// values edited in memory, one target drive of the file's type, that drive's password lock,
// the download and the comparison. The dialog widget shows this state and forwards clicks to
// it. It lives as long as the tool, so that work posted by a completion never reaches a
// closed dialog; each opening starts it afresh. Public members run on the window thread.
class FileImport {
  public:
    FileImport(CCommEngine& engine, NodeTable& nodes, NodeCommands& commands, ParamPage& page,
               const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes,
               ParamValueTable& fileTable, ParamValueTable& transferTable, CProgressDlg& progress,
               Ui& ui);
    FileImport(const FileImport&) = delete;
    FileImport& operator=(const FileImport&) = delete;

    // Command 32796: on-line, a page node, then runDialog with the monitor's reads suspended.
    void OnDownloadCommand(const std::function<void()>& runDialog);
    // Told, on the window thread, what changed.
    void ListenChanges(std::function<void(unsigned changes)> listener) {
        listener_ = std::move(listener);
    }
    // The control panel's lock display follows the target's locked flag.
    void SetLockDisplayRefresh(std::function<void()> refresh) {
        lockDisplayRefresh_ = std::move(refresh);
    }

    // "文件选择".
    void OnChooseFile();
    bool FileLoaded() const { return fileLoaded_; }
    uint32_t FileType() const { return fileType_; }

    // Tree: the root names the file's drive type; empty without a loaded group.
    const std::string& TreeRootText() const { return rootText_; }
    const std::vector<GroupTreeItem>& TreeItems() const { return treeItems_; }
    // The person selected an item: its group, 0 for the root. Ignored during a rebuild.
    void OnTreeSelection(int group);

    // List: rows hold positions of the shown group.
    int ShownGroup() const { return group_; }
    bool FilterOn() const { return filter_; }
    const std::vector<int>& Rows() const { return rows_; }
    // Column 0..4: "P%X.%02d", name, default, file value, remark.
    std::string CellText(int row, int column);
    // Command 32799 "只显示不同项".
    void OnToggleFilter();
    // Double click: the editors, the range check, the value kept in memory.
    void EditFileValue(int row);

    // "节点选择", the target and its lock box.
    void OnChooseNode();
    int TargetNode() const { return target_; }
    // "目的节点:%d".
    std::string TargetText() const;
    // Set exactly when the target's node is believed locked.
    bool LockBoxChecked() const;
    // A click on "密码锁定": unlocks a locked target, locks an unlocked one.
    void OnLockBoxClicked();

    // "下载" and "比较".
    void OnDownload();
    void OnCompare();
    // Told, on the window thread, when a download or comparison that started has ended.
    void ListenFinished(std::function<void(const DownloadSummary&)> listener) {
        finished_ = std::move(listener);
    }
    const DownloadSummary& LastSummary() const { return summary_; }
    // A cell of the last comparison's list (see difference_texts.h).
    std::string DifferenceCell(int row, int column) const;
    // Saves the last comparison's list as a CSV file chosen in a save dialog.
    void OnSaveDifferences();

    // "退出", the close box and Escape: false while an operation runs, and the dialog stays.
    bool OnExit();

  private:
    void StartDialog();
    void RebuildTree();
    void ShowGroup(int group);
    void FillRows();
    void SetTarget(int address);
    void StartOperation(ParamDownload::Mode mode);
    // Window thread: the target's locked flag changed.
    void OnLockChanged();
    void OnFinished(const DownloadSummary& summary);
    void Notify(unsigned changes);

    CCommEngine& engine_;
    NodeTable& nodes_;
    NodeCommands& commands_;
    ParamPage& page_;
    const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes_;
    ParamValueTable& file_;
    ParamValueTable& transfer_;
    CProgressDlg& progress_;
    Ui& ui_;
    ProgressOwner owner_;
    ParamDownload download_;
    LockToggle lock_;
    std::function<void(unsigned)> listener_;
    std::function<void()> lockDisplayRefresh_;
    std::function<void(const DownloadSummary&)> finished_;

    bool fileLoaded_ = false;
    uint32_t fileType_ = kNoDriveType;
    std::string path_;
    int target_ = 0;

    std::string rootText_;
    std::vector<GroupTreeItem> treeItems_;
    bool fillingTree_ = false;
    int group_ = 0;
    bool filter_ = false;
    std::vector<int> rows_;
    // Hexadecimal parameters whose ratio message was shown for this file.
    HexRatioWarning ratioWarning_;

    ParamDownload::Mode mode_ = ParamDownload::Mode::Download;
    bool wrotePageNode_ = false;
    DownloadSummary summary_;
};

}  // namespace vantaro
