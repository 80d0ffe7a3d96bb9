/*
 * Splits command words into options and positional words, then answers lookups by option name;
 * numbers are checked separately by ParseNumber.
 */
#include "cli/cli_args.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace vantaro {

bool CliArgs::Parse(const std::vector<std::string>& words, const std::vector<std::string>& known,
                    const std::vector<std::string>& flags) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) != 0) {
            positional_.push_back(word);
            continue;
        }
        const std::string name = word.substr(2);
        // Flags are checked first, so a name listed both as flag and known option takes no value.
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
            values_.emplace(name, "");
            continue;
        }
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            error_ = "unknown option " + word;
            return false;
        }
        if (i + 1 >= words.size()) {
            error_ = "option " + word + " needs a value";
            return false;
        }
        // The next word is taken as the value even when it starts with "--"; repeated options keep
        // every value, which All returns in the order given.
        values_.emplace(name, words[++i]);
    }
    return true;
}

std::optional<std::string> CliArgs::Get(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> CliArgs::All(const std::string& name) const {
    std::vector<std::string> all;
    auto [first, last] = values_.equal_range(name);
    for (auto it = first; it != last; ++it)
        all.push_back(it->second);
    return all;
}

std::optional<long> ParseNumber(const std::string& text, long min, long max) {
    if (text.empty()) return std::nullopt;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = text.c_str() + (hex ? 2 : 0);
    // A sign or leading space after the prefix is refused, which strtol would otherwise accept;
    // "0x" alone is read as decimal and fails at the x.
    if (*digits == '-' || *digits == '+' || *digits == ' ') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, hex ? 16 : 10);
    // end must reach the terminator, so "12a" fails; errno catches overflow of long.
    if (errno != 0 || end == digits || *end != '\0' || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vantaro
