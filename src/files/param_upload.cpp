#include "files/param_upload.h"

#include <algorithm>
#include <cctype>

#include "base/format_text.h"
#include "base/progress_dlg.h"
#include "base/progress_owner.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "files/param_file.h"
#include "files/param_file_types.h"
#include "nodes/node_commands.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"

namespace vantaro {

namespace {

constexpr int kMaxRetries = 3;
constexpr size_t kMaxPathLength = 255;
constexpr int32_t kLocalFailure = 0x80;
constexpr const char* kProgressTitle = "获取页面信息的进度";

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

ParamUpload::ParamUpload(CCommEngine& engine, NodeTable& nodes, NodeCommands& commands,
                         ParamValueTable& pageTable, ParamValueTable& transferTable,
                         ProgressOwner& owner, CProgressDlg& progress, Ui& ui)
    : engine_(engine),
      nodes_(nodes),
      commands_(commands),
      page_(pageTable),
      transfer_(transferTable),
      owner_(owner),
      progress_(progress),
      ui_(ui) {}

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
    if (!SameIgnoringCase(FileExtension(*path), fileType->extension)) {
        ui_.message("文件类型不正确,上传操作失败");
        return;
    }
    path_ = path->substr(0, kMaxPathLength);
    driveType_ = type;
    node_ = static_cast<uint8_t>(node);
    transfer_.CopyFrom(page_);

    const std::optional<ParamBlock> block = NextParamBlock(transfer_, 0, 0);
    if (!block) {
        WriteFileAndFinish();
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
    BeginGroupProgress(block->group);
    if (!AddBlock(*block)) {
        owner_.PostEnd();
        progress_.EndOperation();
        Finish(false);
    }
}

void ParamUpload::BeginGroupProgress(int group) {
    owner_.SetProgressText(FormatText("正在获取[P%X]族页面的信息", group));
    owner_.SetProgressTitle(kProgressTitle);
    owner_.PostBegin(transfer_.Table()->GetCount(group));
}

bool ParamUpload::AddBlock(const ParamBlock& block) {
    received_ = 0;
    failed_ = false;
    lastError_ = 0;
    const FunctionCodeTable* defs = transfer_.Table();
    const int first = defs->GetAddress(block.group, block.first);
    const int count = defs->GetAddress(block.group, block.last) - first + 1;
    const BlockReply context{static_cast<uint8_t>(block.group), static_cast<uint8_t>(block.last),
                             static_cast<uint8_t>(count), 0};
    // The run-control and upload reads share a class.
    return engine_.AddTaskRange(TaskClass::Commands, node_, kFunctionRead, first, count,
                                Bind<&ParamUpload::OnBlockReply>(*this, context), 0) == 0;
}

void ParamUpload::OnBlockReply(const BlockReply& block, const Reply& reply) {
    const int g = block.group;
    if (reply.Ok() && !failed_) {
        ++received_;
        const FunctionCodeTable* defs = transfer_.Table();
        const int i = block.last + (reply.reg - defs->GetAddress(g, block.last));
        transfer_.SetValue(g, i,
                           RawToValue(defs->GetRatio(g, i), static_cast<uint16_t>(reply.value)), 0);
        if (received_ < block.count) {
            owner_.SetProgressText(FormatText("已经获取了[P%X.%02d]的功能码", g, block.last));
            owner_.PostTextAndPosition(block.last - block.count + received_);
            return;
        }
        OnBlockDone(block);
        return;
    }
    if (reply.Deleted()) {
        ++received_;
        failed_ = true;
        lastError_ = reply.result;
        if (received_ >= block.count) {
            owner_.PostEnd([this] { Finish(false); });
            progress_.EndOperation();
        }
        return;
    }
    if (reply.result >= kLocalFailure && block.retry < kMaxRetries && !failed_) {
        BlockReply again = block;
        ++again.retry;
        if (engine_.AddTask(TaskClass::Commands, node_, kFunctionRead, reply.reg,
                            Bind<&ParamUpload::OnBlockReply>(*this, again), 0) == 0) {
            return;
        }
        failed_ = true;
        ++received_;
        if (received_ >= block.count) {
            FailBlock(
                FormatText("功能码为[P%X.%d], 重试失败, 失败原因为[添加任务失败]", g, block.last));
        }
        return;
    }
    failed_ = true;
    if (reply.result != result::kOk) lastError_ = reply.result;
    ++received_;
    if (received_ >= block.count) {
        FailBlock(FormatText("获取功能码失败, 功能码为[P%X.%d], 失败原因为[%s]", g, block.last,
                             ResultText(lastError_)));
    }
}

void ParamUpload::OnBlockDone(const BlockReply& block) {
    const int g = block.group;
    const int count = transfer_.Table()->GetCount(g);
    const bool lastOfGroup = block.last + 1 >= count;
    const std::optional<ParamBlock> next =
        NextParamBlock(transfer_, lastOfGroup ? g + 1 : g, lastOfGroup ? 0 : block.last + 1);
    if (!next) {
        transfer_.SetGroupState(g, GroupState::Loaded);
        owner_.PostEnd([this] { WriteFileAndFinish(); });
        progress_.EndOperation();
        return;
    }
    if (next->group == g) {
        owner_.SetProgressText(FormatText("已经获取了[P%X.%02d]的功能码", g, block.last));
        owner_.PostTextAndPosition(block.last);
    } else {
        owner_.PostEnd();
        transfer_.SetGroupState(g, GroupState::Loaded);
        BeginGroupProgress(next->group);
    }
    if (!AddBlock(*next)) {
        owner_.PostEnd([this] { Finish(false); });
        progress_.EndOperation();
    }
}

void ParamUpload::FailBlock(const std::string& message) {
    owner_.ShowMessageLater(message);
    owner_.PostEnd([this] { Finish(false); });
    progress_.EndOperation();
}

void ParamUpload::WriteFileAndFinish() {
    Finish(WriteParamFile(path_, driveType_, transfer_, ui_) == 0);
}

void ParamUpload::Finish(bool written) {
    if (finished_) finished_(written);
}

}  // namespace vantaro
