/*
 * Toggles a node's password lock. Toggle takes the operation flag and queues either an unlock
 * (after a password) or a lock, chosen by the node's believed flag. OnDone runs for the reply: it
 * records the new flag and tells the listener on the window thread, or queues a failure message.
 * OnDone then releases the flag.
 */
#include "params/lock_toggle.h"

#include <optional>
#include <string>

#include "base/format_text.h"
#include "base/progress_dlg.h"
#include "base/ui.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "nodes/node_table.h"

namespace vantaro {

LockToggle::LockToggle(CCommEngine& engine, NodeTable& nodes, CProgressDlg& progress, Ui& ui,
                       TaskClass taskClass)
    : engine_(engine),
      nodes_(nodes),
      progress_(progress),
      ui_(ui),
      owner_(ui, progress),
      taskClass_(taskClass) {}

void LockToggle::Toggle(int node) {
    if (node <= 0 || node >= kNodeCount || !progress_.TryBeginOperation()) return;
    const auto address = static_cast<uint8_t>(node);
    // Stays -1 when the password dialog is cancelled, so the flag is released below; 0 counts as a
    // queued task, and that task's reply releases the flag instead.
    int added = -1;
    if (nodes_.GetLocked(node) != 0) {
        const std::optional<uint16_t> password = ui_.askPassword();
        if (password) {
            added = QueueUnlock(engine_, taskClass_, address, *password,
                                Bind<&LockToggle::OnDone>(*this, LockContext{1}));
        }
    } else {
        added = QueueLock(engine_, taskClass_, address,
                          Bind<&LockToggle::OnDone>(*this, LockContext{0}));
    }
    if (added != 0) progress_.EndOperation();
}

void LockToggle::OnDone(const LockContext& lock, const Reply& reply) {
    const int32_t result = reply.result;
    if (result == result::kOk) {
        // LockContext 0 marks a lock request, so success sets the flag to 1; 1 marks an unlock,
        // which clears it.
        const bool locked = lock.unlock == 0;
        nodes_.SetLocked(reply.node, locked ? 1 : 0);
        ui_.post([this, node = reply.node, locked] {
            if (changed_) changed_(node, locked);
        });
    } else if (!reply.Deleted()) {
        owner_.ShowMessageLater(
            lock.unlock == 0 ? FormatText("密码锁定失败, 错误原因码为[%s]", ResultText(result))
            : result == result::kWrongPassword
                ? std::string("输入密码错误, 解锁失败")
                : FormatText("由于通讯原因, 密码解锁失败, 错误原因码为[%s]", ResultText(result)));
    }
    progress_.EndOperation();
}

}  // namespace vantaro
