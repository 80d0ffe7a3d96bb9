#include "params/password_entry.h"

#include <algorithm>

namespace vantaro {

std::string CutPasswordText(const std::string& typed) {
    return typed.size() > kPasswordMaxLength ? typed.substr(0, kPasswordMaxLength) : typed;
}

PasswordVerdict CheckPasswordText(const std::string& text) {
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return {std::nullopt, "输入有非法字符, 请重新输入"};
    }
    uint32_t value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<uint32_t>(c - '0');
        // Stop before a longer text than the field holds could wrap around.
        if (value > 0xFFFF) return {std::nullopt, "输入密码大于65535, 请重新输入"};
    }
    return {static_cast<uint16_t>(value), ""};
}

}  // namespace vantaro
