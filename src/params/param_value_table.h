#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "config/drive_types.h"
#include "config/function_code_table.h"

namespace vantaro {

class NodeTable;
class Ui;

// NoGroup is what a group that does not exist answers.
enum class GroupState : uint32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoGroup = 3 };

// What GetValue answers: ratio 0 means there is nothing to show.
struct ScaledValue {
    int32_t ratio = 0;
    int32_t value = -1;
};

inline constexpr int32_t kMaxNotEvaluated = -1;
inline constexpr int32_t kMinNotEvaluated = 0xFFFFF;

// A register word as stored: sign-extended for a signed parameter (negative ratio).
int32_t RawToValue(int32_t ratio, uint16_t word);

// The current values of one drive's parameters. The application keeps three: the page table,
// the transfer table and the file table. No lock is taken here: every writer holds the
// operation-in-progress flag.
class ParamValueTable {
  public:
    ParamValueTable(NodeTable& nodes,
                    const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes);
    ParamValueTable(const ParamValueTable&) = delete;
    ParamValueTable& operator=(const ParamValueTable&) = delete;

    // Sets the definitions (or none) and clears every value and group state; the node stays.
    void BindType(const FunctionCodeTable* table);
    // Binds to a present drive (or 0 for none), taking its drive type's definitions and
    // moving the page mark of the node table. Rebinding the same node keeps the values.
    int BindNode(int address);
    void Clear();
    // Takes the other table's definitions, node, values and group states.
    void CopyFrom(const ParamValueTable& other);

    const FunctionCodeTable* Table() const { return table_; }
    // The definitions of every drive type, the bound one among them.
    const std::array<FunctionCodeTable, kDriveTypeCount>& AllTypes() const {
        return functionCodes_;
    }
    int Node() const { return node_; }

    // 3 for a group that does not exist.
    GroupState GetGroupState(int group) const;
    int SetGroupState(int group, GroupState state);
    // A write into the group whose outcome is not known (its reply lost or broken, or its
    // read-back failed): the values held may not be the drive's. Any new group state clears it.
    void MarkUnconfirmed(int group);
    bool Unconfirmed(int group) const;

    ScaledValue GetValue(int group, int position) const;
    // check != 0 also refuses a value outside the bounds. The group state is not changed.
    int SetValue(int group, int position, int32_t value, int check);

    // kMaxNotEvaluated / kMinNotEvaluated when the bound cannot be evaluated.
    int32_t GetMaxValue(int group, int position) const;
    int32_t GetMinValue(int group, int position) const;
    enum BoundSide { kMinimum, kMaximum };
    // -2 for an absolute bound; the referenced group when it is relative and that group has
    // definitions; -1 otherwise.
    int GetBoundGroup(int group, int position, BoundSide side) const;
    // 0 when min <= value <= max, -1 otherwise or when a bound cannot be evaluated.
    int ValidateRange(int group, int position, int32_t value) const;

    // The page's columns: the default, the current value ("******" for read level 2; a
    // hexadecimal parameter whose ratio is not 1 shows nothing and raises a message) and the
    // remark (the only description line, if there is exactly one).
    std::string DefaultValueText(int group, int position) const;
    std::string CurrentValueText(int group, int position, Ui& ui) const;
    std::string RemarkText(int group, int position) const;

  private:
    bool EvaluateBound(const Bound& bound, int32_t& limit) const;

    NodeTable& nodes_;
    const std::array<FunctionCodeTable, kDriveTypeCount>& functionCodes_;
    const FunctionCodeTable* table_ = nullptr;
    std::array<std::array<int32_t, kMaxParamsPerGroup>, kGroupCount> values_{};
    std::array<GroupState, kGroupCount> groupState_{};
    std::bitset<kGroupCount> unconfirmed_;
    uint8_t node_ = 0;
};

}  // namespace vantaro
