#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "comm/result_codes.h"
#include "config/format_text.h"
#include "nodes/node_table.h"
#include "params/param_page.h"
#include "params/param_value_table.h"
#include "shell/progress_owner.h"
#include "shell/ui.h"

namespace {

constexpr int32_t kPageClass = 0;
constexpr int kUnlockForFetch = 0;

}  // namespace

bool ParamPage::AskPasswordAndUnlock(const char* question, const UnlockPurpose& purpose,
                                     uintptr_t context2) {
    if (question != nullptr && !ui_.ask(question)) return false;
    const std::optional<uint16_t> password = ui_.askPassword();
    if (!password) return false;
    return QueueUnlock(engine_, kPageClass, static_cast<uint8_t>(table_.Node()), *password,
                       UnlockDone, reinterpret_cast<uintptr_t>(&purpose), context2) == 0;
}

void ParamPage::UnlockDone(uintptr_t context1, uintptr_t context2, uint8_t, uint8_t, uint16_t,
                           int32_t, int32_t result) {
    const auto* purpose = reinterpret_cast<const UnlockPurpose*>(context1);
    purpose->page->OnUnlockDone(purpose->purpose, context2, result);
}

void ParamPage::OnUnlockDone(int purpose, uintptr_t context2, int32_t result) {
    const int node = table_.Node();
    if (result == result::kOk) {
        nodes_.SetLocked(node, 0);
        RefreshLockBox();
        if (purpose == kUnlockForFetch) {
            table_.SetGroupState(group_, Loading);
            StartFetch();
            return;
        }
        const int position = static_cast<int>(context2 >> 16);
        const auto value = static_cast<int32_t>(context2 & 0xFFFF);
        if (!QueueWrite(position, value)) ReleaseOperation();
        return;
    }
    if (purpose == kUnlockForFetch) {
        FailFetch();
    } else {
        ReleaseOperation();
    }
    nodes_.SetLocked(node, 1);
    RefreshLockBox();
    if (result == result::kWrongPassword) {
        owner_.ShowMessageLater("密码输入不正确,请重新输入");
    } else if (result != result::kDeleted) {
        owner_.ShowMessageLater(
            FormatText("解锁的时候产生了其他错误,原因码为:[%s],解锁失败", ResultText(result)));
    }
}
