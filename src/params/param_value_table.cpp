/*
 * Holds one node's parameter values, with a load state and an unconfirmed flag for each group,
 * checked against the definitions of the node's drive type. BindNode moves the binding and the
 * node's shown-in-page flag, and rebinding the definitions clears every value, state and flag.
 * Values are read only from Loaded groups. A bound is either fixed or relative; a relative bound
 * reads another parameter's loaded value. Range checks, the bound-group lookup and the cell texts
 * all build on that.
 */
#include "params/param_value_table.h"

#include "base/format_text.h"
#include "base/ui.h"
#include "nodes/node_table.h"
#include "params/value_format.h"

namespace vantaro {

namespace {

bool GroupExists(int group) {
    return group >= 0 && group < kGroupCount;
}

}  // namespace

// A negative ratio marks a signed parameter: the word is read as int16_t, otherwise as unsigned.
int32_t RawToValue(int32_t ratio, uint16_t word) {
    return ratio < 0 ? static_cast<int32_t>(static_cast<int16_t>(word)) : word;
}

ParamValueTable::ParamValueTable(
    NodeTable& nodes, const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes)
    : nodes_(nodes), functionCodes_(functionCodes) {}

void ParamValueTable::BindType(const FunctionCodeTable* table) {
    table_ = table;
    Clear();
}

// Address 0 unbinds the node and the definitions; any other address needs a drive type and a
// status other than absent. A refused address returns -1 and leaves the binding unchanged. Binding
// the node already bound returns 0 without clearing its values.
int ParamValueTable::BindNode(int address) {
    if (address < 0 || address >= kNodeCount) return -1;
    if (address != 0 && (nodes_.GetDriveType(address) == kNoDriveType ||
                         nodes_.GetStatus(address) == kStatusAbsent)) {
        return -1;
    }
    if (address == node_) return 0;
    // The old node's shown-in-page flag is cleared before the new node's is set, so the flag moves
    // with the binding.
    if (node_ != 0) nodes_.SetShownInPage(node_, 0);
    node_ = static_cast<uint8_t>(address);
    const FunctionCodeTable* table = nullptr;
    if (address != 0) {
        nodes_.SetShownInPage(address, 1);
        table = &functionCodes_[nodes_.GetDriveType(address)];
    }
    BindType(table);
    return 0;
}

void ParamValueTable::Clear() {
    values_ = {};
    groupState_ = {};
    unconfirmed_.reset();
}

// Copies the binding and the contents but leaves the NodeTable's shown-in-page flags untouched.
void ParamValueTable::CopyFrom(const ParamValueTable& other) {
    table_ = other.table_;
    node_ = other.node_;
    values_ = other.values_;
    groupState_ = other.groupState_;
    unconfirmed_ = other.unconfirmed_;
}

GroupState ParamValueTable::GetGroupState(int group) const {
    return GroupExists(group) ? groupState_[group] : GroupState::NoGroup;
}

// Any state change clears the group's unconfirmed flag, so marking it Loading or Loaded drops the
// flag.
int ParamValueTable::SetGroupState(int group, GroupState state) {
    if (!GroupExists(group)) return -1;
    groupState_[group] = state;
    unconfirmed_.reset(group);
    return 0;
}

void ParamValueTable::MarkUnconfirmed(int group) {
    if (GroupExists(group)) unconfirmed_.set(group);
}

bool ParamValueTable::Unconfirmed(int group) const {
    return GroupExists(group) && unconfirmed_.test(group);
}

ScaledValue ParamValueTable::GetValue(int group, int position) const {
    if (table_ == nullptr || !GroupExists(group) || groupState_[group] != GroupState::Loaded)
        return {};
    const FunctionCodeDef* def = table_->Find(group, position);
    if (def == nullptr) return {};
    return {def->ratio, values_[group][position]};
}

// The group need not be Loaded, only defined. With check nonzero, a value outside the bounds, or a
// bound that cannot be read, refuses the store.
int ParamValueTable::SetValue(int group, int position, int32_t value, int check) {
    if (table_ == nullptr || table_->Find(group, position) == nullptr) return -1;
    if (check != 0 && ValidateRange(group, position, value) != 0) return -1;
    values_[group][position] = value;
    return 0;
}

// A relative bound packs the group in the high 16 bits and the position in the low 16: 0x00030007
// reads the stored value at group 3, position 7. It fails unless that group is Loaded and the
// position is inside it.
bool ParamValueTable::EvaluateBound(const Bound& bound, int32_t& limit) const {
    if (bound.relative == 0) {
        limit = static_cast<int32_t>(bound.value);
        return true;
    }
    const int group = static_cast<int>(bound.value >> 16);
    const int position = static_cast<int>(bound.value & 0xFFFF);
    if (!GroupExists(group) || table_->GetCount(group) == 0 ||
        groupState_[group] != GroupState::Loaded || position >= table_->GetCount(group)) {
        return false;
    }
    limit = values_[group][position];
    return true;
}

int32_t ParamValueTable::GetMaxValue(int group, int position) const {
    const FunctionCodeDef* def = table_ ? table_->Find(group, position) : nullptr;
    int32_t limit = 0;
    // Without a definition, or with an unreadable bound, kMaxNotEvaluated is returned instead of a
    // limit.
    return def && EvaluateBound(def->maxBound, limit) ? limit : kMaxNotEvaluated;
}

int32_t ParamValueTable::GetMinValue(int group, int position) const {
    const FunctionCodeDef* def = table_ ? table_->Find(group, position) : nullptr;
    int32_t limit = 0;
    return def && EvaluateBound(def->minBound, limit) ? limit : kMinNotEvaluated;
}

// Returns -2 for a fixed bound, -1 for no definition or a referenced group without definitions,
// and otherwise the referenced group, even if it is not loaded.
int ParamValueTable::GetBoundGroup(int group, int position, BoundSide side) const {
    const FunctionCodeDef* def = table_ ? table_->Find(group, position) : nullptr;
    if (def == nullptr) return -1;
    const Bound& bound = side == kMinimum ? def->minBound : def->maxBound;
    if (bound.relative == 0) return -2;
    const int referenced = static_cast<int>(bound.value >> 16);
    return GroupExists(referenced) && table_->GetCount(referenced) > 0 ? referenced : -1;
}

// Both bounds must be readable, and both ends are inclusive: with min 0 and max 100, the values 0
// and 100 pass and 101 fails.
int ParamValueTable::ValidateRange(int group, int position, int32_t value) const {
    const FunctionCodeDef* def = table_ ? table_->Find(group, position) : nullptr;
    int32_t min = 0;
    int32_t max = 0;
    if (def == nullptr || !EvaluateBound(def->minBound, min) ||
        !EvaluateBound(def->maxBound, max)) {
        return -1;
    }
    return min <= value && value <= max ? 0 : -1;
}

std::string ParamValueTable::DefaultValueText(int group, int position) const {
    const FunctionCodeDef* def = table_ ? table_->Find(group, position) : nullptr;
    if (def == nullptr || def->ratio == 0) return "";
    return FormatScaledValue(def->ratio, def->defaultValue);
}

std::string ParamValueTable::CurrentValueText(int group, int position, Ui& ui) const {
    const FunctionCodeDef* def = table_ ? table_->Find(group, position) : nullptr;
    if (def == nullptr) return "";
    if (def->readLevel == kHiddenReadLevel) return "******";
    const ScaledValue current = GetValue(group, position);
    // A hexadecimal parameter needs ratio 1: 255 shows as "0x00FF". Any other nonzero ratio shows
    // a message on each call and leaves the cell empty.
    if (def->valueKind == kHexKind) {
        // A group not loaded yet has nothing to show; only a real ratio can be wrong.
        if (current.ratio == 0) return "";
        if (current.ratio == 1) return FormatText("0x%04X", static_cast<unsigned>(current.value));
        ui.message(FormatText("参数[P%X.%02d]的倍率非法,如果是十六进制表示,必须为1,请修改并重启",
                              group, def->subCode));
        return "";
    }
    return current.ratio != 0 ? FormatScaledValue(current.ratio, current.value) : "";
}

// A remark is shown only when the description has exactly one line.
std::string ParamValueTable::RemarkText(int group, int position) const {
    const FunctionCodeDef* def = table_ ? table_->Find(group, position) : nullptr;
    return def && def->descLines.size() == 1 ? def->descLines.front() : "";
}

}  // namespace vantaro
