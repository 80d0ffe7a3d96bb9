/*
 * Edits one parameter of the shown group and writes it to the page node. EditParameter checks the
 * node, the connection, the loaded group, the page state, any waiting drive-type change and the
 * groups the bounds refer to, then runs the editor and checks the range. WriteParameter checks the
 * modify level and run status, takes the operation flag, and queues either the write or an unlock
 * first. OnWriteDone queues a read-back unless the parameter is hidden, and OnReReadDone stores
 * the value read. Each final path of the completions frees the operation flag.
 */
#include "base/format_text.h"
#include "base/progress_dlg.h"
#include "base/progress_owner.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/comm_settings.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "nodes/node_table.h"
#include "params/param_page.h"
#include "params/param_value_table.h"
#include "params/value_editing.h"

namespace vantaro {

namespace {

constexpr int32_t kNoDescLines = 255;

}  // namespace

void ParamPage::EditParameter(int i) {
    const int node = table_.Node();
    if (node == 0 || node >= kNodeCount) return;
    if (!engine_.CommOpen()) {
        ui_.message("目前处于离线状态, 该功能码不能更改.请设置为在线再操作,谢谢!");
        return;
    }
    const int group = group_;
    const FunctionCodeTable* defs = table_.Table();
    if (Listening() || defs == nullptr || table_.GetGroupState(group) != GroupState::Loaded ||
        inactive_ || i < 0 || i >= defs->GetCount(group)) {
        return;
    }
    const ScaledValue current = table_.GetValue(group, i);
    // A zero ratio leaves no value to edit; GetValue returns an empty value for a group that is
    // not loaded.
    if (current.ratio == 0) return;
    if (progress_.OperationInProgress()) return;
    // A drive-type change that had to wait takes the place of the edit when the operation can be
    // taken; the person must double-click again.
    if (pendingType_ != kNoDriveType) {
        if (TakeOperation()) ApplyPendingType();
        return;
    }

    const int subCode = defs->GetSubCode(group, i);
    // GetBoundGroup gives -2 for a fixed bound and -1 for a configuration error, so only a group
    // number of 0 or more must be loaded first.
    const int maxGroup = table_.GetBoundGroup(group, i, ParamValueTable::kMaximum);
    if (maxGroup == -1) {
        ui_.message(
            FormatText("获取[P%X.%02d]的最大值信息发生配置错误,该功能码目前不能更新,请检查配置文件",
                       group, subCode));
        return;
    }
    // Selecting the tree item loads the group as a click would; the edit itself is not resumed and
    // must be repeated.
    if (maxGroup >= 0 && table_.GetGroupState(maxGroup) != GroupState::Loaded) {
        if (ui_.ask(FormatText("[P%X.%02d]的最大值参考的功能码[P%X]没有载入,需要载入吗?", group,
                               subCode, maxGroup))) {
            SelectGroupItem(maxGroup);
        }
        return;
    }
    const int minGroup = table_.GetBoundGroup(group, i, ParamValueTable::kMinimum);
    if (minGroup == -1) {
        ui_.message(
            FormatText("获取[P%X.%02d]的最小值信息发生配置错误,该功能码目前不能更新,请检查配置文件",
                       group, subCode));
        return;
    }
    // Here the group is shown through ShowGroup, but only once the operation flag is taken.
    if (minGroup >= 0 && table_.GetGroupState(minGroup) != GroupState::Loaded) {
        if (ui_.ask(FormatText("[P%X.%02d]的最小值参考的功能码[P%X]没有载入,需要载入吗?", group,
                               subCode, minGroup)) &&
            TakeOperation()) {
            ShowGroup(minGroup, true);
        }
        return;
    }

    const FunctionCodeDef* def = defs->Find(group, i);
    if (def->name.empty() || def->descLines.empty() ||
        defs->GetDescCount(group, i) == kNoDescLines) {
        return;
    }
    const bool hidden = def->readLevel == kHiddenReadLevel;
    // A hidden parameter opens its editor with 0, so its stored value is never shown.
    const std::optional<int32_t> entered =
        RunValueEditor(ui_, group, *def, current.ratio, hidden ? 0 : current.value);
    if (!entered) return;
    const int32_t wanted = *entered;
    // A hidden parameter shows no value to compare with, so it is always written; nor does a
    // group whose last write went unanswered, where the drive may hold another value.
    if (wanted == current.value && !hidden && !table_.Unconfirmed(group)) return;
    // Bounds are read at this moment. For example, a maximum bound that refers to a loaded
    // parameter holding 500 rejects 501 and accepts 500.
    if (table_.ValidateRange(group, i, wanted) != 0) {
        const int32_t min = table_.GetMinValue(group, i);
        const int32_t max = table_.GetMaxValue(group, i);
        ui_.message(
            RangeMessage(EditorFor(current.ratio, def->valueKind), min, max, current.ratio));
        return;
    }
    WriteParameter(i, wanted);
}

// ParameterWriteAddress maps the definition's address using the shared EepromMode setting, which
// is read again on each write.
uint16_t ParamPage::WriteRegister(int position) const {
    const auto address = static_cast<uint16_t>(table_.Table()->GetAddress(group_, position));
    return ParameterWriteAddress(address, settings_.Load().EepromMode);
}

int ParamPage::WriteParameter(int i, int32_t value) {
    const int group = group_;
    const FunctionCodeTable* defs = table_.Table();
    // Without definitions the level is 3, which refuses the change. Level 0 is always writable;
    // level 1 only while the node is not running forward or reverse.
    const int32_t modifyLevel = defs ? defs->GetModifyLevel(group, i) : 3;
    if (modifyLevel != 0 && modifyLevel != 1) {
        ui_.message("该功能码不允许修改, 谢谢");
        return -1;
    }
    const int node = table_.Node();
    const uint32_t status = nodes_.GetStatus(node);
    if (modifyLevel == 1 && (status == kStatusForward || status == kStatusReverse)) {
        ui_.message(FormatText("该功能码运行状态不可更改,当前站点[%d],当前运行状态[%s]", node,
                               status == kStatusForward ? "正转" : "反转"));
        return -1;
    }
    // From here the operation flag is held. Each return either hands it to a queued completion or
    // frees it.
    if (!TakeOperation()) return -1;
    if (nodes_.GetLocked(node) == 0) {
        if (QueueWrite(i, value)) return 0;
        ReleaseOperation();
        return -1;
    }
    // On a locked node, 0 means only that the unlock was queued; OnUnlockDone then queues the
    // write itself.
    if (ui_.ask("系统已经被锁定,需要输入密码才可以!现在就解除锁定?") &&
        AskPasswordAndUnlock(nullptr, {UnlockFor::Write, static_cast<uint8_t>(i),
                                       static_cast<uint16_t>(value & 0xFFFF)})) {
        return 0;
    }
    ReleaseOperation();
    // Declining or failing to unlock marks the node locked and refreshes the lock box.
    nodes_.SetLocked(node, 1);
    RefreshLockBox();
    return -1;
}

bool ParamPage::QueueWrite(int position, int32_t value) {
    const WriteContext write{static_cast<uint8_t>(position)};
    // Only the low 16 bits reach the drive: -1 is sent as 0xFFFF.
    return engine_.AddTask(TaskClass::Page, table_.Node(), kFunctionWrite, WriteRegister(position),
                           Bind<&ParamPage::OnWriteDone>(*this, write), value & 0xFFFF) == 0;
}

void ParamPage::OnWriteDone(const WriteContext& write, const Reply& reply) {
    const int i = write.position;
    const int32_t result = reply.result;
    // A deleted task ends without a message.
    if (result == result::kDeleted) {
        ReleaseOperation();
        return;
    }
    const int group = group_;
    const FunctionCodeTable* defs = table_.Table();
    if (result == result::kOk) {
        // What the drive keeps of a hidden parameter is never shown, so it is not read back.
        if (static_cast<uint32_t>(defs->GetReadLevel(group, i)) == kHiddenReadLevel ||
            QueueParameterRead(engine_, TaskClass::Page, static_cast<uint8_t>(table_.Node()),
                               static_cast<uint16_t>(defs->GetAddress(group, i)),
                               Bind<&ParamPage::OnReReadDone>(*this, write)) != 0) {
            ReleaseOperation();
        }
        return;
    }
    // The node is marked locked before the flag is freed, so the next operation sees the lock.
    if (result == result::kLocked) {
        nodes_.SetLocked(table_.Node(), 1);
        RefreshLockBox();
        ReleaseOperation();
        owner_.ShowMessageLater("该站点已经被密码锁定,请解锁后再处理");
        return;
    }
    // The drive may have taken a write whose reply was lost: the page keeps the value from
    // before, but an upload reads the group from the drive again.
    if (result >= result::kLocalFailureFirst) table_.MarkUnconfirmed(group);
    owner_.ShowMessageLater(
        FormatText("由于其他原因,返回失败,失败码为[%s],写参数失败", ResultText(result)));
    ReleaseOperation();
}

void ParamPage::OnReReadDone(const WriteContext& write, const Reply& reply) {
    const int i = write.position;
    const int32_t data = reply.value;
    const int32_t result = reply.result;
    const int group = group_;
    if (result == result::kOk) {
        // RawToValue sign-extends the word only for a negative ratio: 0xFFFF becomes -1 there and
        // 65535 otherwise.
        const int32_t ratio = table_.Table()->GetRatio(group, i);
        // A value outside the bounds is not stored: the page cannot show what the drive holds.
        if (table_.SetValue(group, i, RawToValue(ratio, static_cast<uint16_t>(data)), 1) != 0)
            table_.MarkUnconfirmed(group);
        // With the filter on, the set of rows shown can change with the new value, so the rows are
        // refilled; otherwise a repaint is enough.
        if (filter_) PostFillRows();
        PostRepaint();
        ReleaseOperation();
        return;
    }
    // The drive took the write, the page still shows the value from before.
    table_.MarkUnconfirmed(group);
    if (result == result::kLocked) {
        owner_.ShowMessageLater("系统被锁定,重新获取设置的参数失败");
    } else if (result != result::kDeleted) {
        owner_.ShowMessageLater(FormatText(
            "由于其他原因,返回失败,失败码为[%s],重新获取设置的参数失败", ResultText(result)));
    }
    ReleaseOperation();
}

}  // namespace vantaro
