#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantaro {

inline constexpr int kGroupCount = 16;          // P0..PF
inline constexpr int kMaxParamsPerGroup = 100;  // positions 0..99 of a group

// A parameter of this read level is never shown and is left out of uploads.
inline constexpr uint32_t kHiddenReadLevel = 2;

// How a parameter's value is written and edited.
inline constexpr uint32_t kEnumKind = 0;
inline constexpr uint32_t kDecimalKind = 1;
inline constexpr uint32_t kHexKind = 2;

// A minimum or maximum. Absolute: value is the scaled limit (-32768..65535 as 32 bits).
// Relative: value is (group << 16) + subCode of another parameter of the same table, whose
// current value is the limit; the low 16 bits serve as that parameter's position.
struct Bound {
    uint32_t relative = 0;
    uint32_t value = 0;
};

inline constexpr uint32_t RelativeBoundValue(uint32_t group, uint32_t subCode) {
    return (group << 16) + subCode;
}

struct FunctionCodeDef {
    uint32_t address = 0;                // Modbus register
    uint32_t subCode = 0;                // the number after the point of "P%X.%02d"
    std::string name;                    // at most 99 GBK bytes
    int32_t defaultValue = 0;            // already scaled
    uint32_t modifyLevel = 2;            // 0 any time, 1 only while stopped, 2 never
    uint32_t readLevel = 0;              // 2: never shown, left out of uploads
    uint32_t valueKind = 0;              // 0 enumeration, 1 decimal, 2 hexadecimal
    std::vector<std::string> descLines;  // each at most 99 GBK bytes
    int16_t ratio = 0;                   // raw = shown * |ratio|; negative marks a signed parameter
    Bound minBound;
    Bound maxBound;
};

struct FunctionGroup {
    std::array<FunctionCodeDef, kMaxParamsPerGroup> records;
    uint8_t count = 0;
    std::string description;  // at most 99 GBK bytes
};

// The parameter definitions of one drive type. Filled once at start-up and read-only after,
// so readers on any thread need no lock. Getters answer neutral values for a position not in
// use: address and subCode -1, name nullptr, defaultValue -1, descCount 255, descLines
// nullptr, ratio 0xFFFF, levels and valueKind 3, bounds nullptr.
class FunctionCodeTable {
  public:
    // 0 for a group that does not exist.
    int GetCount(int group) const;
    // "" for a group that does not exist.
    const std::string& GetDescription(int group) const;
    // -1 for a group that does not exist; the text is cut to 99 GBK bytes.
    int SetDescription(int group, const std::string& text);

    // -1 when the group does not exist, already holds 100 records, or name is empty.
    int AddFunctionCode(int group, uint32_t address, uint32_t subCode, const std::string& name,
                        int32_t defaultValue, int16_t ratio, uint32_t modifyLevel,
                        uint32_t readLevel, uint32_t valueKind);
    // The new line count, or -1 when the position is not in use.
    int AddDescLine(int group, int position, const std::string& text);
    int SetMinBound(int group, int position, Bound bound);
    int SetMaxBound(int group, int position, Bound bound);

    // The definition at a position in use, or nullptr.
    const FunctionCodeDef* Find(int group, int position) const;

    int32_t GetAddress(int group, int position) const;
    int32_t GetSubCode(int group, int position) const;
    const std::string* GetName(int group, int position) const;
    int32_t GetDefaultValue(int group, int position) const;
    int32_t GetDescCount(int group, int position) const;
    const std::vector<std::string>* GetDescLines(int group, int position) const;
    int32_t GetRatio(int group, int position) const;
    int32_t GetModifyLevel(int group, int position) const;
    int32_t GetReadLevel(int group, int position) const;
    int32_t GetValueKind(int group, int position) const;
    const Bound* GetMinBound(int group, int position) const;
    const Bound* GetMaxBound(int group, int position) const;

    // Total parameters of all groups.
    int ParameterCount() const;
    // Groups with a title or at least one parameter.
    int UsedGroupCount() const;

  private:
    FunctionCodeDef* FindMutable(int group, int position);

    std::array<FunctionGroup, kGroupCount> groups_;
};

}  // namespace vantaro
