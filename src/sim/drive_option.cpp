/*
 * Parses the text of one --drive argument into a DriveOption and renders a DriveOption back as
 * text. The address must be decimal 1..247. The type name must equal one of the names
 * DriveTypeText gives for 0..kDriveTypeCount-1. An optional third part must be "password="
 * followed by 0..65535. Each failure leaves a readable reason in error.
 */
#include "sim/drive_option.h"

#include <cstdlib>

#include "config/drive_types.h"

namespace vantaro::sim {

namespace {
std::optional<long> DecimalIn(const std::string& text, long min, long max) {
    // Only plain digits, at most six, are accepted, so no sign, space or overflowing text reaches
    // strtol; "007" reads as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 6) {
        return std::nullopt;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < min || value > max) return std::nullopt;
    return value;
}
}  // namespace

bool ParseDriveOption(const std::string& text, DriveOption& drive, std::string& error) {
    const size_t first = text.find(':');
    if (first == std::string::npos) {
        error = "drive '" + text + "' is not ADDR:TYPE[:password=P]";
        return false;
    }
    const auto address = DecimalIn(text.substr(0, first), 1, 247);
    if (!address) {
        error = "drive address in '" + text + "' must be 1 to 247";
        return false;
    }
    const size_t second = text.find(':', first + 1);
    // With no second colon, second is npos, the length wraps to a huge value, and substr takes the
    // rest of the text.
    const std::string typeName = text.substr(first + 1, second - first - 1);
    uint32_t type = 0;
    // The loop ends at kDriveTypeCount when no name matches.
    while (type < kDriveTypeCount && typeName != DriveTypeText(type))
        ++type;
    if (type == kDriveTypeCount) {
        error = "unknown drive type '" + typeName +
                "' (KRX, KRX-供水卡, KRX-张力卡, KRX-150, "
                "KRX-300, KRM, KRM-中频, KRS)";
        return false;
    }
    // drive is filled here, so a later false return for a bad password still leaves it set.
    drive = DriveOption{static_cast<uint8_t>(*address), type, std::nullopt};
    if (second == std::string::npos) return true;
    const std::string extra = text.substr(second + 1);
    const std::string prefix = "password=";
    // rfind(prefix, 0) == 0 holds only when extra begins with "password=".
    const auto password = extra.rfind(prefix, 0) == 0
                              ? DecimalIn(extra.substr(prefix.size()), 0, 65535)
                              : std::nullopt;
    if (!password) {
        error = "'" + extra + "' in '" + text + "' must be password=0..65535";
        return false;
    }
    drive.password = static_cast<uint16_t>(*password);
    return true;
}

std::string DescribeDrive(const DriveOption& drive) {
    std::string text = DriveTypeText(drive.driveType);
    if (drive.password) text += ", locked with password " + std::to_string(*drive.password);
    return text;
}

}  // namespace vantaro::sim
