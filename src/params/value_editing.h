#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantaro {

struct FunctionCodeDef;
class Ui;

// Which of the four editors a parameter gets: the fraction editor for any ratio but 1, else
// by its value kind.
enum class ValueEditor { Enumeration, Decimal, Hex, Fraction };
ValueEditor EditorFor(int32_t ratio, uint32_t valueKind);

// Opens the parameter's editor at the start value (raw); the raw value entered on OK.
std::optional<int32_t> RunValueEditor(Ui& ui, int group, const FunctionCodeDef& def, int32_t ratio,
                                      int32_t start);

// The editor's message for a value outside min..max.
std::string RangeMessage(ValueEditor editor, int32_t min, int32_t max, int32_t ratio);

}  // namespace vantaro
