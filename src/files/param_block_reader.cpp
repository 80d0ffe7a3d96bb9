/*
 * Reads each group of a parameter table that is not yet loaded from one drive, block by block.
 * Start takes the first block from NextParamBlock, AddBlock queues one range read, and OnReply
 * stores each register's value. Once all of a block's replies are counted, OnBlockDone marks a
 * finished group Loaded and queues the next block, so the next read waits for the current one.
 * Progress goes through the ProgressOwner, with one progress run per group. The reader ends either
 * in whenRead_ through PostEnd or in Fail, which posts whenFailed_ and ends the progress
 * operation.
 */
#include "files/param_block_reader.h"

#include "base/format_text.h"
#include "base/progress_dlg.h"
#include "base/progress_owner.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "params/param_value_table.h"

namespace vantaro {

namespace {}  // namespace

ParamBlockReader::ParamBlockReader(CCommEngine& engine, TaskClass taskClass, ParamValueTable& table,
                                   ProgressOwner& owner, CProgressDlg& progress,
                                   const char* addFailed)
    : engine_(engine),
      taskClass_(taskClass),
      table_(table),
      owner_(owner),
      progress_(progress),
      addFailed_(addFailed) {}

void ParamBlockReader::Start(uint8_t node, std::function<void()> read,
                             std::function<void()> failed) {
    node_ = node;
    whenRead_ = std::move(read);
    whenFailed_ = std::move(failed);
    read_ = 0;
    const std::optional<ParamBlock> block = NextParamBlock(table_, 0, 0);
    // With nothing left to read, the read callback is posted without any progress run.
    if (!block) {
        owner_.PostEnd(whenRead_);
        return;
    }
    BeginGroupProgress(block->group);
    if (!AddBlock(*block)) Fail();
}

void ParamBlockReader::BeginGroupProgress(int group) {
    owner_.SetProgressText(FormatText("正在获取[P%X]族页面的信息", group));
    owner_.SetProgressTitle("获取页面信息的进度");
    // The progress range is the group's position count.
    owner_.PostBegin(table_.Table()->GetCount(group));
}

bool ParamBlockReader::AddBlock(const ParamBlock& block) {
    received_ = 0;
    failed_ = false;
    lastError_ = 0;
    const FunctionCodeTable* defs = table_.Table();
    const int first = defs->GetAddress(block.group, block.first);
    const int count = defs->GetAddress(block.group, block.last) - first + 1;
    // The context carries the group, the last position, the register count and a retry count of 0;
    // each reply gets its own copy.
    const BlockReply context{static_cast<uint8_t>(block.group), static_cast<uint8_t>(block.last),
                             static_cast<uint8_t>(count), 0};
    return engine_.AddTaskRange(taskClass_, node_, kFunctionRead, first, count,
                                Bind<&ParamBlockReader::OnReply>(*this, context), 0) == 0;
}

void ParamBlockReader::OnReply(const BlockReply& block, const Reply& reply) {
    const int g = block.group;
    // Once failed_ is set, later good replies are not stored; they fall through below and are
    // still counted.
    if (reply.Ok() && !failed_) {
        ++received_;
        ++read_;
        const FunctionCodeTable* defs = table_.Table();
        // The position is found back from the register: with the last position 7 at address 0x107,
        // a reply for 0x105 is position 5.
        const int i = block.last - (defs->GetAddress(g, block.last) - reply.reg);
        table_.SetValue(g, i, RawToValue(defs->GetRatio(g, i), static_cast<uint16_t>(reply.value)),
                        0);
        if (received_ < block.count) {
            owner_.SetProgressText(FormatText("已经获取了[P%X.%02d]的功能码", g, SubCode(block)));
            // The position shown is the block's start plus the replies so far: block.last - count
            // + received_.
            owner_.PostTextAndPosition(block.last - block.count + received_);
            return;
        }
        OnBlockDone(block);
        return;
    }
    // A deleted task counts as received; when the block's last reply arrives, the read fails
    // without a message.
    if (reply.Deleted()) {
        failed_ = true;
        lastError_ = reply.result;
        if (++received_ >= block.count) Fail();
        return;
    }
    // A locked reply takes this path only when a locked_ handler is set; the message and the
    // handler wait for the block's last reply.
    if (reply.result == result::kLocked && locked_) {
        failed_ = true;
        lastError_ = reply.result;
        if (++received_ < block.count) return;
        owner_.ShowMessageLater(FormatText("获取参数失败, 功能码为[P%X.%d], 失败原因为[%s]", g,
                                           SubCode(block), ResultText(lastError_)));
        locked_();
        Fail();
        return;
    }
    // A local failure is retried one register at a time, up to kLocalRetries. The copy carries
    // retry + 1, and received_ is not raised, so the retry takes the failed reply's place in the
    // count.
    if (reply.result >= result::kLocalFailureFirst && block.retry < result::kLocalRetries &&
        !failed_) {
        BlockReply again = block;
        ++again.retry;
        if (engine_.AddTask(taskClass_, node_, kFunctionRead, reply.reg,
                            Bind<&ParamBlockReader::OnReply>(*this, again), 0) == 0) {
            return;
        }
        // When the retry cannot be queued, the reply counts as failed, with the addFailed_ text
        // formatted with the group and sub-code.
        failed_ = true;
        CountFailedReply(block, FormatText(addFailed_, g, SubCode(block)));
        return;
    }
    failed_ = true;
    // A kOk result here, from a good reply after an earlier failure, keeps the earlier error code
    // for the message.
    if (reply.result != result::kOk) lastError_ = reply.result;
    CountFailedReply(block, FormatText("获取功能码失败, 功能码为[P%X.%d], 失败原因为[%s]", g,
                                       SubCode(block), ResultText(lastError_)));
}

int ParamBlockReader::SubCode(const BlockReply& block) const {
    // Messages name the block's last position, not the register that failed.
    return table_.Table()->GetSubCode(block.group, block.last);
}

void ParamBlockReader::CountFailedReply(const BlockReply& block, const std::string& message) {
    // The message is shown and Fail runs only once all of the block's replies are counted, so each
    // block fails at most once.
    if (++received_ < block.count) return;
    owner_.ShowMessageLater(message);
    Fail();
}

void ParamBlockReader::OnBlockDone(const BlockReply& block) {
    const int g = block.group;
    // After the group's last position, the search goes on at the next group's start.
    const bool lastOfGroup = block.last + 1 >= table_.Table()->GetCount(g);
    const std::optional<ParamBlock> next =
        NextParamBlock(table_, lastOfGroup ? g + 1 : g, lastOfGroup ? 0 : block.last + 1);
    if (!next) {
        // The last group is marked Loaded before whenRead_ is posted.
        table_.SetGroupState(g, GroupState::Loaded);
        owner_.PostEnd(whenRead_);
        return;
    }
    if (next->group == g) {
        owner_.SetProgressText(FormatText("已经获取了[P%X.%02d]的功能码", g, SubCode(block)));
        owner_.PostTextAndPosition(block.last);
    } else {
        // The finished group's progress run ends before the next group's run begins.
        owner_.PostEnd();
        table_.SetGroupState(g, GroupState::Loaded);
        BeginGroupProgress(next->group);
    }
    if (!AddBlock(*next)) Fail();
}

void ParamBlockReader::Fail() {
    owner_.PostEnd(whenFailed_);
    // Ends the shared operation on the progress dialog, so another operation can start.
    progress_.EndOperation();
}

}  // namespace vantaro
