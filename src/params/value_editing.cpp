/*
 * Chooses and runs the editor for one parameter value, and builds the message shown when an
 * entered value is out of range. RunValueEditor fills a ParamEditRecord with the parameter's code,
 * name and description lines, lets EditorFor pick the editor, hands the record to the matching Ui
 * call and reads the entered value back from the record on OK.
 */
#include "params/value_editing.h"

#include <cstdlib>

#include "base/format_text.h"
#include "base/param_edit_record.h"
#include "base/ui.h"
#include "config/function_code_table.h"
#include "params/value_format.h"

namespace vantaro {

ValueEditor EditorFor(int32_t ratio, uint32_t valueKind) {
    // Ratio is checked first, so a parameter with ratio 10 or -100 gets the fraction editor even
    // when its value kind is enumeration or hexadecimal; a ratio of -1 falls through to the value
    // kind.
    if (std::abs(ratio) != 1) return ValueEditor::Fraction;
    if (valueKind == kEnumKind) return ValueEditor::Enumeration;
    if (valueKind == kHexKind) return ValueEditor::Hex;
    return ValueEditor::Decimal;
}

std::optional<int32_t> RunValueEditor(Ui& ui, int group, const FunctionCodeDef& def, int32_t ratio,
                                      int32_t start) {
    ParamEditRecord record;
    // The group is shown in hexadecimal and the sub-code in two decimal digits: group 10 with
    // sub-code 3 gives "PA.03".
    record.code = FormatText("P%X.%02d", group, def.subCode);
    record.desc = def.name;
    // The record points at the definition's lines instead of holding them, so def must stay alive
    // for the whole editor call.
    record.lines = &def.descLines;
    record.lineCount = static_cast<int32_t>(def.descLines.size());
    switch (EditorFor(ratio, def.valueKind)) {
        case ValueEditor::Fraction:
            // The editor opens at the raw value divided by |ratio|: raw 1234 with ratio -100 opens
            // at 12.34, and FractionToValue turns the entry back into a raw value.
            record.fraction = static_cast<float>(start) / static_cast<float>(std::abs(ratio));
            if (!ui.editFraction(record)) return std::nullopt;
            return FractionToValue(record.fraction, ratio);
        case ValueEditor::Enumeration:
            record.value = start;
            if (!ui.editEnum(record)) return std::nullopt;
            return record.value;
        case ValueEditor::Hex:
            record.value = start;
            if (!ui.editHex(record)) return std::nullopt;
            return record.value;
        case ValueEditor::Decimal:
            record.value = start;
            if (!ui.editDecimal(record)) return std::nullopt;
            return record.value;
    }
    // Reached only for a ValueEditor value outside the four named ones.
    return std::nullopt;
}

std::string RangeMessage(ValueEditor editor, int32_t min, int32_t max, int32_t ratio) {
    switch (editor) {
        case ValueEditor::Fraction:
            return RangeMessageFraction(min, max, ratio);
        case ValueEditor::Hex:
            return RangeMessageHex(min, max);
        // Enumeration and Decimal both get the decimal integer message.
        default:
            return RangeMessageInteger(min, max);
    }
}

}  // namespace vantaro
