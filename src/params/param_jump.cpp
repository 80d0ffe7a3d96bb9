/*
 * Moves the page to a searched parameter. Go picks the parameter's group through the page's tree,
 * then either selects the row at once when that group is loaded or keeps a target while it loads.
 * OnRows then lands the target or drops it. The target holds the definitions table, so a changed
 * drive type also drops it.
 */
#include "params/param_jump.h"

#include "base/format_text.h"
#include "config/function_code_table.h"
#include "params/param_page.h"
#include "params/param_value_table.h"

namespace vantaro {

void ParamJump::Go(int group, int position) {
    target_.reset();
    const Target target{page_.Values().Table(), group, position};
    if (target.table == nullptr) return;
    page_.SelectGroupItem(group);
    if (Shows(target)) {
        Land(target);
        return;
    }
    // A fetch under way is waited for; anything else was refused (off-line, an unlock
    // declined, another operation running).
    if (Shows(target, GroupState::Loading)) target_ = target;
}

void ParamJump::OnRows() {
    // Rows that arrive while the group is still loading keep the target waiting; any other rows
    // consume it, and it lands only if they are the target's loaded group.
    if (!target_ || Shows(*target_, GroupState::Loading)) return;
    const Target target = *target_;
    target_.reset();
    if (Shows(target)) Land(target);
}

bool ParamJump::Shows(const Target& target, GroupState state) const {
    return page_.ShownGroup() == target.group && page_.Values().Table() == target.table &&
           page_.Values().GetGroupState(target.group) == state;
}

void ParamJump::Land(const Target& target) {
    const auto& rows = page_.Rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] != target.position) continue;
        if (selectRow_) selectRow_(static_cast<int>(row));
        return;
    }
    const FunctionCodeDef* def = target.table->Find(target.group, target.position);
    if (page_.FilterOn() && def != nullptr && notice_) {
        notice_(FormatText("[P%X.%02d]等于缺省值,\"只显示不同项\"没有列出它", target.group,
                           static_cast<int>(def->subCode)));
    }
}

}  // namespace vantaro
