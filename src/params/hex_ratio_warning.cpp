/*
 * Decides whether a hexadecimal parameter's value cell is refused, and posts its warning once per
 * group and position until Reset.
 */
#include "params/hex_ratio_warning.h"

#include <algorithm>
#include <string>

#include "base/format_text.h"
#include "base/ui.h"
#include "config/function_code_table.h"

namespace vantaro {

bool HexRatioWarning::Refuses(const FunctionCodeDef& def, int group, int position, Ui& ui) {
    // Non-hex, hidden, and ratio 0 or 1 parameters pass; any other is refused at every call, but
    // the message is posted only on the first.
    if (def.valueKind != kHexKind || def.readLevel == kHiddenReadLevel || def.ratio == 0 ||
        def.ratio == 1) {
        return false;
    }
    const std::pair<int, int> parameter{group, position};
    if (std::find(shown_.begin(), shown_.end(), parameter) != shown_.end()) return true;
    shown_.push_back(parameter);
    const std::string text = FormatText(
        "参数[P%X.%02d]的倍率非法,如果是十六进制表示,必须为1,请修改并重启", group, def.subCode);
    ui.post([&ui, text] { ui.message(text); });
    return true;
}

}  // namespace vantaro
