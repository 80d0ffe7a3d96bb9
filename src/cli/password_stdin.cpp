#include "cli/password_stdin.h"

#include <iostream>

#include "params/password_entry.h"

namespace vantaro {

std::optional<uint16_t> ReadPasswordFromStdin(bool asked, std::string& refusal) {
    if (!asked) return std::nullopt;
    std::string typed;
    std::getline(std::cin, typed);
    const PasswordVerdict verdict = CheckPasswordText(typed);
    if (!verdict.password) refusal = verdict.refusal;
    return verdict.password;
}

}  // namespace vantaro
