#include "sim/fault_option.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {
// Decimal, or hexadecimal with 0x.
std::optional<long> NumberIn(const std::string& text, long min, long max) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = text.substr(hex ? 2 : 0);
    if (digits.empty() ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
            std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    const long value = std::strtol(digits.c_str(), nullptr, hex ? 16 : 10);
    if (errno != 0 || value < min || value > max) return std::nullopt;
    return value;
}

bool Fail(std::string& error, const std::string& text) {
    error = "fault '" + text + "' is not ADDR:KIND with KIND one of " + kFaultKinds;
    return false;
}
}  // namespace

bool ParseFaultOption(const std::string& text, uint8_t& address, SimFaults& faults,
                      std::string& error) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return Fail(error, text);
    const auto node = NumberIn(text.substr(0, colon), 1, 247);
    if (!node) return Fail(error, text);
    const std::string fault = text.substr(colon + 1);
    const size_t equals = fault.find('=');
    const std::string kind = fault.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : fault.substr(equals + 1);
    const bool hasValue = equals != std::string::npos;
    auto count = [&](long min, long max) { return hasValue ? NumberIn(value, min, max) : std::nullopt; };

    if (kind == "silent" && !hasValue) {
        faults.silent = true;
    } else if (kind == "wrong-address" && !hasValue) {
        faults.wrongAddress = true;
    } else if (kind == "overlong" && !hasValue) {
        faults.overlongReply = true;
    } else if (kind == "unplug" && !hasValue) {
        faults.unplugOnRequest = true;
    } else if (kind == "delay" && count(0, 60000)) {
        faults.replyDelayMs = static_cast<int>(*count(0, 60000));
    } else if (kind == "bad-checksum" && count(1, 1000000)) {
        faults.badChecksumEvery = static_cast<int>(*count(1, 1000000));
    } else if (kind == "garbage" && count(1, 1000)) {
        faults.garbageBytes = static_cast<int>(*count(1, 1000));
    } else if (kind == "answer" && count(0, 1000000)) {
        faults.answerRequests = static_cast<int>(*count(0, 1000000));
    } else if (kind == "exception" && value.find('/') != std::string::npos) {
        const size_t slash = value.find('/');
        const auto reg = NumberIn(value.substr(0, slash), 0, 0xFFFF);
        const auto code = NumberIn(value.substr(slash + 1), 1, 0x7F);
        if (!reg || !code) return Fail(error, text);
        faults.exceptions[static_cast<uint16_t>(*reg)] = static_cast<uint8_t>(*code);
    } else {
        return Fail(error, text);
    }
    address = static_cast<uint8_t>(*node);
    return true;
}
