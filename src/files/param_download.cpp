/*
 * Compares a file table with what a drive holds and, for a download, writes the differing
 * parameters back. Start hands the read to the block reader, which fills the transfer table.
 * AfterRead lists the differences and either stops there (comparison) or sends one write at a
 * time, each reply queueing the next through NextWrite. The summary is shared: reset on the window
 * thread in Start, then filled by completions. Every path ends in Finish, which hands the summary
 * to the listener.
 */
#include "files/param_download.h"

#include "base/format_text.h"
#include "base/progress_dlg.h"
#include "base/progress_owner.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "nodes/node_table.h"
#include "params/param_value_table.h"

namespace vantaro {

// Walks every group and position of the file's definitions in order, skipping hidden ones; a
// differing value is kept as drive then file, and marked to be written only at read level 0. E.g.
// file 50 and drive 40 at level 0 give {g, i, 40, 50, true}. A file table without definitions
// gives an empty list.
std::vector<ParamDifference> ListDifferences(const ParamValueTable& file,
                                             const ParamValueTable& drive) {
    std::vector<ParamDifference> differences;
    const FunctionCodeTable* defs = file.Table();
    if (defs == nullptr) return differences;
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < defs->GetCount(g); ++i) {
            const uint32_t readLevel = defs->Find(g, i)->readLevel;
            if (readLevel == kHiddenReadLevel) continue;
            const int32_t fileValue = file.GetValue(g, i).value;
            const int32_t driveValue = drive.GetValue(g, i).value;
            if (fileValue != driveValue)
                differences.push_back({g, i, driveValue, fileValue, readLevel == 0});
        }
    }
    return differences;
}

ParamDownload::ParamDownload(CCommEngine& engine, NodeTable& nodes, const ParamValueTable& file,
                             ParamValueTable& transfer, ProgressOwner& owner,
                             CProgressDlg& progress, Ui& ui)
    : engine_(engine),
      nodes_(nodes),
      file_(file),
      transfer_(transfer),
      owner_(owner),
      progress_(progress),
      ui_(ui),
      reader_(engine, TaskClass::Download, transfer, owner, progress,
              "获取功能码数失败, 功能码为[P%X.%d], 失败原因为[添加任务失败]") {
    // Runs on the communication thread: the node is marked locked before the listener is posted,
    // so the window sees the flag already set.
    reader_.OnLocked([this] {
        nodes_.SetLocked(node_, 1);
        if (locked_) ui_.post(locked_);
    });
}

void ParamDownload::Start(uint8_t node, Mode mode) {
    node_ = node;
    mode_ = mode;
    // Cleared here so a run never reports the previous run's reads, differences or writes.
    summary_ = {};
    reader_.Start(
        node, [this] { AfterRead(); }, [this] { Finish(false); });
}

void ParamDownload::AfterRead() {
    summary_.read = reader_.Read();
    summary_.differences = ListDifferences(file_, transfer_);
    if (mode_ == Mode::Compare) {
        // The reader has closed the progress window but left the operation flag held; this
        // releases it before the listener runs.
        progress_.EndOperation();
        Finish(true);
        return;
    }
    StartWrites();
}

void ParamDownload::BeginWriteProgress(const char* title, int group) {
    owner_.SetProgressTitle(title);
    owner_.SetProgressText(FormatText("正在下载[P%X]族的信息", group));
    owner_.PostBegin(file_.Table()->GetCount(group));
}

size_t ParamDownload::NextWrite(size_t from) const {
    const std::vector<ParamDifference>& differences = summary_.differences;
    // Steps over differences not marked to be written, so only read level 0 parameters are sent;
    // returns the size when none remain.
    while (from < differences.size() && !differences[from].written)
        ++from;
    return from;
}

void ParamDownload::StartWrites() {
    const size_t first = NextWrite(0);
    if (first == summary_.differences.size()) {
        progress_.EndOperation();
        Finish(true);
        return;
    }
    BeginWriteProgress("下载的进度", summary_.differences[first].group);
    if (!AddWrite(first, 0)) End(false);
}

bool ParamDownload::AddWrite(size_t index, uint8_t retry) {
    const ParamDifference& difference = summary_.differences[index];
    const int g = difference.group;
    const int i = difference.position;
    // The address as the workbook has it: the storage choice of the settings adds no bit here.
    const int reg = file_.Table()->GetAddress(g, i);
    // The index travels with the task so the reply finds its difference in the summary's list;
    // retry counts the local failures so far.
    const WriteContext context{static_cast<uint16_t>(index), retry};
    return engine_.AddTask(TaskClass::Download, node_, kFunctionWrite, reg,
                           Bind<&ParamDownload::OnWriteReply>(*this, context),
                           file_.GetValue(g, i).value) == 0;
}

void ParamDownload::OnWriteReply(const WriteContext& write, const Reply& reply) {
    const ParamDifference& written = summary_.differences[write.index];
    const int g = written.group;
    const int i = written.position;
    // Any reply but a deleted task means the write went out, even when it failed, so the drive may
    // already hold the file value.
    if (!reply.Deleted()) summary_.writeSent = true;
    if (reply.Ok()) {
        summary_.writes.push_back(written);
        const size_t next = NextWrite(write.index + 1);
        if (next == summary_.differences.size()) {
            transfer_.SetGroupState(g, GroupState::Loaded);
            End(true);
            return;
        }
        const int nextGroup = summary_.differences[next].group;
        // In the same group the bar moves to the written position; a new group closes this bar and
        // opens one sized to the next group's count.
        if (nextGroup == g) {
            owner_.SetProgressText(FormatText("已下载了[P%X.%02d]的功能码", g, SubCode(g, i)));
            owner_.PostTextAndPosition(i);
        } else {
            owner_.PostEnd();
            BeginWriteProgress("下载进度", nextGroup);
        }
        if (!AddWrite(next, 0)) End(false);
        return;
    }
    if (reply.Deleted()) {
        End(false);
        return;
    }
    // A locked drive ends the write with its message at once, without a retry.
    if (reply.result == result::kLocked) {
        owner_.ShowMessageLater(FormatText("下载功能码失败, 功能码为[P%X.%d], 失败原因为[%s]", g,
                                           SubCode(g, i), ResultText(reply.result)));
        End(false);
        return;
    }
    // A local failure is sent again with the count raised until the retry limit; any other result
    // ends with the message.
    if (reply.result >= result::kLocalFailureFirst && write.retry < result::kLocalRetries) {
        if (!AddWrite(write.index, static_cast<uint8_t>(write.retry + 1))) End(false);
        return;
    }
    owner_.ShowMessageLater(FormatText("下载功能码[P%X.%d]失败, 失败原因为[%s]", g, SubCode(g, i),
                                       ResultText(reply.result)));
    End(false);
}

int ParamDownload::SubCode(int group, int position) const {
    return transfer_.Table()->GetSubCode(group, position);
}

void ParamDownload::End(bool completed) {
    // Finish runs only once the progress window has closed, as the listener expects; the operation
    // flag is released right after posting.
    owner_.PostEnd([this, completed] { Finish(completed); });
    progress_.EndOperation();
}

void ParamDownload::Finish(bool completed) {
    summary_.completed = completed;
    if (finished_) finished_(summary_);
}

}  // namespace vantaro
