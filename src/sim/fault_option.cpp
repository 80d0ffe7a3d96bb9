/*
 * Parses --fault arguments, "ADDR:KIND" or "ADDR:KIND=VALUE", into each address's SimFaults. Two
 * tables map kind names to SimFaults members through member pointers: flag kinds take no value and
 * set a bool, and count kinds take a bounded number and set an int. "exception=REG/CODE" adds one
 * register's exception code. ParseFaultOption edits a copy of the address's faults and stores it
 * only on success, so repeated options accumulate and a failing one changes nothing.
 */
#include "sim/fault_option.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace vantaro::sim {

namespace {
// Decimal, or hexadecimal with 0x.
std::optional<long> NumberIn(const std::string& text, long min, long max) {
    // "0x" alone is not taken as hexadecimal and then fails the decimal digit check.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = text.substr(hex ? 2 : 0);
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos) {
        return std::nullopt;
    }
    // errno is cleared first so that a range error from strtol shows.
    errno = 0;
    const long value = std::strtol(digits.c_str(), nullptr, hex ? 16 : 10);
    if (errno != 0 || value < min || value > max) return std::nullopt;
    return value;
}

struct FlagKind {
    const char* name;
    // A pointer to a bool member of SimFaults, written through faults.*field.
    bool SimFaults::*field;
};

struct CountKind {
    const char* name;
    long min;
    long max;
    int SimFaults::*field;
};

constexpr FlagKind kFlagKinds[] = {
    {"silent", &SimFaults::silent},
    {"wrong-address", &SimFaults::wrongAddress},
    {"overlong", &SimFaults::overlongReply},
    {"unplug", &SimFaults::unplugOnRequest},
};

constexpr CountKind kCountKinds[] = {
    {"delay", 0, 60000, &SimFaults::replyDelayMs},
    {"bad-checksum", 1, 1000000, &SimFaults::badChecksumEvery},
    {"garbage", 1, 1000, &SimFaults::garbageBytes},
    {"answer", 0, 1000000, &SimFaults::answerRequests},
};

bool Fail(std::string& error, const std::string& text) {
    error = "fault '" + text + "' is not ADDR:KIND with KIND one of " + kFaultKinds;
    return false;
}

// Sets the fault named by kind and value; false when they name none.
bool SetFault(const std::string& kind, const std::optional<std::string>& value, SimFaults& faults) {
    for (const FlagKind& flag : kFlagKinds) {
        // A flag name given with a value does not match here; "silent=1", for example, ends up
        // false.
        if (kind == flag.name && !value) {
            faults.*flag.field = true;
            return true;
        }
    }
    if (!value) return false;
    for (const CountKind& count : kCountKinds) {
        if (kind != count.name) continue;
        const auto number = NumberIn(*value, count.min, count.max);
        // The first count with a matching name decides. A value outside its range returns false
        // without writing anything.
        if (number) faults.*count.field = static_cast<int>(*number);
        return number.has_value();
    }
    const size_t slash = value->find('/');
    // The value must contain a slash: "exception=0x2000/2" sets code 2 for register 0x2000.
    if (kind != "exception" || slash == std::string::npos) return false;
    const auto reg = NumberIn(value->substr(0, slash), 0, 0xFFFF);
    const auto code = NumberIn(value->substr(slash + 1), 1, 0x7F);
    if (!reg || !code) return false;
    // A second exception for the same register replaces the first code.
    faults.exceptions[static_cast<uint16_t>(*reg)] = static_cast<uint8_t>(*code);
    return true;
}
}  // namespace

bool ParseFaultOption(const std::string& text, std::map<uint8_t, SimFaults>& faults,
                      std::string& error) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return Fail(error, text);
    const auto node = NumberIn(text.substr(0, colon), 1, 247);
    if (!node) return Fail(error, text);
    const std::string fault = text.substr(colon + 1);
    // Only the first '=' splits the text; everything after it is the value.
    const size_t equals = fault.find('=');
    std::optional<std::string> value;
    if (equals != std::string::npos) value = fault.substr(equals + 1);
    const auto address = static_cast<uint8_t>(*node);
    // The update is made on a copy, so a failed SetFault leaves the map untouched.
    SimFaults updated = faults.count(address) ? faults.at(address) : SimFaults{};
    // Without '=', equals is npos and the whole fault text is the kind.
    if (!SetFault(fault.substr(0, equals), value, updated)) return Fail(error, text);
    faults[address] = updated;
    return true;
}

}  // namespace vantaro::sim
