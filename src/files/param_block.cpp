/*
 * Finds the next run of consecutive, visible registers still to be read, from a given group and
 * position on.
 */
#include "files/param_block.h"

#include "comm/frame_link.h"
#include "params/param_value_table.h"

namespace vantaro {

std::optional<ParamBlock> NextParamBlock(const ParamValueTable& table, int group, int position) {
    const FunctionCodeTable* defs = table.Table();
    if (defs == nullptr) return std::nullopt;
    for (int g = group; g < kGroupCount; ++g) {
        const int count = defs->GetCount(g);
        if (count == 0 || table.GetGroupState(g) == GroupState::Loaded) continue;
        int first = g == group ? position : 0;
        // Leading hidden parameters are skipped, and a group whose remaining positions are all
        // hidden is passed.
        while (first < count && defs->Find(g, first)->readLevel == kHiddenReadLevel)
            ++first;
        if (first >= count) continue;
        int last = first;
        // The block grows while the next position is visible, its address follows on, and the
        // block holds fewer than kMaxRegistersPerRead positions. Addresses 10, 11, 12, 20 give a
        // block of three.
        while (last + 1 < count && last + 1 - first < kMaxRegistersPerRead &&
               defs->Find(g, last + 1)->readLevel != kHiddenReadLevel &&
               defs->GetAddress(g, last + 1) == defs->GetAddress(g, last) + 1) {
            ++last;
        }
        return ParamBlock{g, first, last};
    }
    return std::nullopt;
}

}  // namespace vantaro
