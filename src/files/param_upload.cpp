#include "files/param_upload.h"

#include "base/progress_dlg.h"
#include "base/ui.h"
#include "files/file_path.h"
#include "files/param_file.h"
#include "files/param_file_types.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"

namespace vantaro {

ParamUpload::ParamUpload(CCommEngine& engine, NodeTable& nodes, NodeCommands& commands,
                         ParamValueTable& pageTable, ParamValueTable& transferTable,
                         ProgressOwner& owner, CProgressDlg& progress, Ui& ui)
    : nodes_(nodes),
      commands_(commands),
      page_(pageTable),
      transfer_(transferTable),
      progress_(progress),
      ui_(ui),
      // The run-control and upload reads share a class.
      reader_(engine, TaskClass::Commands, transferTable, owner, progress,
              "功能码为[P%X.%d], 重试失败, 失败原因为[添加任务失败]") {}

void ParamUpload::OnUpload() {
    const int node = page_.Node();
    if (node == 0 || node >= kNodeCount) {
        ui_.message("当前节点是非法站点, 上传操作失败");
        return;
    }
    const uint32_t type = nodes_.GetDriveType(node);
    const ParamFileType* fileType = ParamFileTypeOf(type);
    if (fileType == nullptr) {
        ui_.message("变频器类型非法, 参数上传失败");
        return;
    }
    const std::optional<std::string> path =
        ui_.saveFileName(fileType->saveFilter, fileType->extension, "");
    if (!path) return;
    if (DriveTypeOfFile(*path) != type) {
        ui_.message("文件类型不正确,上传操作失败");
        return;
    }
    // Said before anything is read from the drive, not after the whole upload.
    if (const int error = OutputPathError(*path); error != 0) {
        ui_.message(PathErrorMessage(kUploadPathRefused, error));
        return;
    }
    path_ = *path;
    driveType_ = type;
    transfer_.CopyFrom(page_);
    // A group the page may show wrongly after a write is read from the drive, not saved as shown.
    for (int g = 0; g < kGroupCount; ++g) {
        if (page_.Unconfirmed(g)) transfer_.SetGroupState(g, GroupState::NotLoaded);
    }

    if (!NextParamBlock(transfer_, 0, 0)) {
        Finish(WriteFile());
        return;
    }
    if (!commands_.EnsureOnline("目前处于离线状态,不能上传,是否要设置在线状态?")) {
        Finish(false);
        return;
    }
    if (nodes_.GetLocked(node) != 0) {
        ui_.message(
            "当前节点供上传的参数不全, 但是已经被锁定, 无法进行参数获取操作, "
            "请取消密码锁定后进行操作");
        Finish(false);
        return;
    }
    if (!progress_.TryBeginOperation()) {
        Finish(false);
        return;
    }
    // The file is written before the operation ends, so nothing changes the values meanwhile.
    reader_.Start(
        static_cast<uint8_t>(node),
        [this] {
            const bool written = WriteFile();
            progress_.EndOperation();
            Finish(written);
        },
        [this] { Finish(false); });
}

bool ParamUpload::WriteFile() {
    return WriteParamFile(path_, driveType_, transfer_, ui_) == 0;
}

void ParamUpload::Finish(bool written) {
    if (finished_) finished_(written);
}

}  // namespace vantaro
