#include "cli/password_stdin.h"

#include <iostream>

#include "params/password_entry.h"

namespace vantaro {

namespace {
// The dialog sends 0 for an empty field; a script that gave no password must not unlock with
// one it never chose.
constexpr const char* kEmptyPassword = "输入密码为空, 请重新输入";
}  // namespace

std::optional<uint16_t> ReadPasswordFromStdin(bool asked, std::string& refusal) {
    if (!asked) return std::nullopt;
    std::string typed;
    std::getline(std::cin, typed);
    // A line written on Windows ends in CR LF.
    if (!typed.empty() && typed.back() == '\r') typed.pop_back();
    if (typed.empty()) {
        refusal = kEmptyPassword;
        return std::nullopt;
    }
    const PasswordVerdict verdict = CheckPasswordText(typed);
    if (!verdict.password) refusal = verdict.refusal;
    return verdict.password;
}

}  // namespace vantaro
