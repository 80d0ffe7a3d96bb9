#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantaro {

inline constexpr const char* kPasswordDialogTitle = "密码设定";
inline constexpr int kPasswordMaxLength = 5;

// The password field keeps its first five characters.
std::string CutPasswordText(const std::string& typed);

// OK on the password dialog: the password, or the refusal to show before the field is
// emptied and the dialog stays open. An empty field is 0.
struct PasswordVerdict {
    std::optional<uint16_t> password;
    std::string refusal;
};
PasswordVerdict CheckPasswordText(const std::string& text);

}  // namespace vantaro
