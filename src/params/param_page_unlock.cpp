/*
 * Asks for a password and queues an unlock of the page table's node. On the reply it either
 * resumes what asked for it (the block fetch of the shown group, or the single write held back) or
 * marks the node locked, reports why and ends. The operation flag taken by the caller stays held
 * through the unlock.
 */
#include "base/format_text.h"
#include "base/progress_owner.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "nodes/node_table.h"
#include "params/param_page.h"
#include "params/param_value_table.h"

namespace vantaro {

// A null question skips the yes/no prompt. False means the person declined, cancelled the
// password, or the unlock was not queued; the caller then frees the operation, as WriteParameter
// does.
bool ParamPage::AskPasswordAndUnlock(const char* question, const UnlockContext& unlock) {
    if (question != nullptr && !ui_.ask(question)) return false;
    const std::optional<uint16_t> password = ui_.askPassword();
    if (!password) return false;
    return QueueUnlock(engine_, TaskClass::Page, static_cast<uint8_t>(table_.Node()), *password,
                       Bind<&ParamPage::OnUnlockDone>(*this, unlock)) == 0;
}

void ParamPage::OnUnlockDone(const UnlockContext& unlock, const Reply& reply) {
    const int32_t result = reply.result;
    const int node = table_.Node();
    if (result == result::kOk) {
        nodes_.SetLocked(node, 0);
        RefreshLockBox();
        if (unlock.purpose == UnlockFor::Fetch) {
            table_.SetGroupState(group_, GroupState::Loading);
            StartFetch();
            return;
        }
        // unlock.word holds only the low 16 bits of the value, which is all QueueWrite sends. If
        // this write is not queued, the operation is freed here.
        if (!QueueWrite(unlock.position, unlock.word)) ReleaseOperation();
        return;
    }
    // A failed unlock for a fetch closes the progress and leaves the shown group unloaded. A
    // deleted task gets no message.
    if (unlock.purpose == UnlockFor::Fetch) EndFetch();
    nodes_.SetLocked(node, 1);
    RefreshLockBox();
    if (result == result::kWrongPassword) {
        owner_.ShowMessageLater("密码输入不正确,请重新输入");
    } else if (result != result::kDeleted) {
        owner_.ShowMessageLater(
            FormatText("解锁的时候产生了其他错误,原因码为:[%s],解锁失败", ResultText(result)));
    }
    // Released last, so that whoever takes the operation next finds the node locked.
    ReleaseOperation();
}

}  // namespace vantaro
