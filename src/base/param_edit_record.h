#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantaro {

// The four value editors, by the kind of parameter they edit.
inline constexpr const char* kEnumEditorTitle = "设置枚举";
inline constexpr const char* kDecimalEditorTitle = "设置十进制整数";
inline constexpr const char* kHexEditorTitle = "设置HEX整数";
inline constexpr const char* kFractionEditorTitle = "设置浮点数";

// What an editor shows and gives back. The fraction editor works on fraction, the other
// three on value.
struct ParamEditRecord {
    std::string codeLabel = "功能码";
    std::string code;  // "P%X.%02d"
    std::string valueLabel = "当前值";
    std::string descLabel = "描述";
    std::string desc;  // the parameter's name
    int32_t value = 0;
    float fraction = 0.0f;
    const std::vector<std::string>* lines = nullptr;
    int32_t lineCount = 0;
};

}  // namespace vantaro
