/*
 * Holds the parameter definitions of up to 16 groups, each a fixed array of 100 records filled in
 * order of addition, with count marking how many are in use. Writers append with AddFunctionCode,
 * then attach description lines and bounds through the (group, position) that record got. That
 * position is the order of addition, not subCode. Every access goes through Find, which rejects a
 * group outside 0..15 or a position at or past that group's count, so getters answer their neutral
 * values instead of reading an unused record.
 */
#include "config/function_code_table.h"

#include "base/fixed_text.h"

namespace vantaro {

namespace {

// Valid groups are 0..kGroupCount-1, and a negative group is rejected here before it can index
// groups_.
bool GroupExists(int group) {
    return group >= 0 && group < kGroupCount;
}

}  // namespace

int FunctionCodeTable::GetCount(int group) const {
    return GroupExists(group) ? groups_[group].count : 0;
}

const std::string& FunctionCodeTable::GetDescription(int group) const {
    // A function-local static gives a reference that stays valid after the call for groups that do
    // not exist.
    static const std::string kNone;
    return GroupExists(group) ? groups_[group].description : kNone;
}

int FunctionCodeTable::SetDescription(int group, const std::string& text) {
    if (!GroupExists(group)) return -1;
    groups_[group].description = FitFixedText(text);
    return 0;
}

int FunctionCodeTable::AddFunctionCode(int group, uint32_t address, uint32_t subCode,
                                       const std::string& name, int32_t defaultValue, int16_t ratio,
                                       uint32_t modifyLevel, uint32_t readLevel,
                                       uint32_t valueKind) {
    if (!GroupExists(group) || name.empty()) return -1;
    FunctionGroup& target = groups_[group];
    // count is checked before indexing, so records[count] never goes past the 100th slot.
    if (target.count >= kMaxParamsPerGroup) return -1;
    FunctionCodeDef& def = target.records[target.count];
    // Resetting the slot first leaves the fields not passed in, such as descLines and both bounds,
    // at their defaults.
    def = FunctionCodeDef{};
    def.address = address;
    def.subCode = subCode;
    def.name = FitFixedText(name);
    def.defaultValue = defaultValue;
    def.ratio = ratio;
    def.modifyLevel = modifyLevel;
    def.readLevel = readLevel;
    def.valueKind = valueKind;
    // Raised last, so the record becomes findable only once it is filled: with count 2 in group 3
    // the record lands at position 2, and Find(3, 2) answers it only after this line.
    ++target.count;
    return 0;
}

int FunctionCodeTable::AddDescLine(int group, int position, const std::string& text) {
    FunctionCodeDef* def = FindMutable(group, position);
    if (def == nullptr) return -1;
    def->descLines.push_back(FitFixedText(text));
    // The returned count is at least 1, so callers can tell it apart from the -1 failure.
    return static_cast<int>(def->descLines.size());
}

int FunctionCodeTable::SetMinBound(int group, int position, Bound bound) {
    FunctionCodeDef* def = FindMutable(group, position);
    if (def == nullptr) return -1;
    def->minBound = bound;
    return 0;
}

int FunctionCodeTable::SetMaxBound(int group, int position, Bound bound) {
    FunctionCodeDef* def = FindMutable(group, position);
    if (def == nullptr) return -1;
    def->maxBound = bound;
    return 0;
}

const FunctionCodeDef* FunctionCodeTable::Find(int group, int position) const {
    // position must be below count, because positions past it hold default records that are not in
    // use.
    if (!GroupExists(group) || position < 0 || position >= groups_[group].count) return nullptr;
    return &groups_[group].records[position];
}

FunctionCodeDef* FunctionCodeTable::FindMutable(int group, int position) {
    // Find only adds const to a record of this non-const object, so casting it away gives back the
    // access the object already has.
    return const_cast<FunctionCodeDef*>(Find(group, position));
}

int32_t FunctionCodeTable::GetAddress(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? static_cast<int32_t>(def->address) : -1;
}

int32_t FunctionCodeTable::GetSubCode(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? static_cast<int32_t>(def->subCode) : -1;
}

const std::string* FunctionCodeTable::GetName(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? &def->name : nullptr;
}

int32_t FunctionCodeTable::GetDefaultValue(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? def->defaultValue : -1;
}

int32_t FunctionCodeTable::GetDescCount(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    // 255 marks a missing position, because a record in use may have 0 lines.
    return def ? static_cast<int32_t>(def->descLines.size()) : 255;
}

const std::vector<std::string>* FunctionCodeTable::GetDescLines(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? &def->descLines : nullptr;
}

int32_t FunctionCodeTable::GetRatio(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? def->ratio : 0xFFFF;
}

int32_t FunctionCodeTable::GetModifyLevel(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? static_cast<int32_t>(def->modifyLevel) : 3;
}

int32_t FunctionCodeTable::GetReadLevel(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? static_cast<int32_t>(def->readLevel) : 3;
}

int32_t FunctionCodeTable::GetValueKind(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? static_cast<int32_t>(def->valueKind) : 3;
}

const Bound* FunctionCodeTable::GetMinBound(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? &def->minBound : nullptr;
}

const Bound* FunctionCodeTable::GetMaxBound(int group, int position) const {
    const FunctionCodeDef* def = Find(group, position);
    return def ? &def->maxBound : nullptr;
}

int FunctionCodeTable::ParameterCount() const {
    int total = 0;
    for (const FunctionGroup& group : groups_)
        total += group.count;
    return total;
}

int FunctionCodeTable::UsedGroupCount() const {
    int used = 0;
    for (const FunctionGroup& group : groups_) {
        // A titled group with no parameters still counts.
        if (group.count > 0 || !group.description.empty()) ++used;
    }
    return used;
}

}  // namespace vantaro
