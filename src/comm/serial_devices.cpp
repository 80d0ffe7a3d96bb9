/*
 * Finds the serial device paths under a root directory from three sources, then sorts them so that
 * number suffixes compare as numbers. USB and ACM names are taken from a directory scan, and kept
 * only when the prefix is followed by digits alone. ttyS0 to ttyS3 are kept only if they exist,
 * and every entry of serial/by-id is added as it is. Failures go into an error_code that is never
 * read, so a missing directory just adds nothing.
 */
#include "comm/serial_devices.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <system_error>
#include <tuple>

namespace vantaro {

namespace {

namespace fs = std::filesystem;

bool NumberedDevice(const std::string& name, const std::string& prefix) {
    // At least one digit must follow the prefix: "ttyUSB" alone and "ttyUSB0a" are both rejected.
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// ttyUSB2 before ttyUSB10.
std::tuple<std::string, size_t, std::string> SortKey(const std::string& path) {
    // Trailing digits are split off, and the key is (stem, digit count, digits). "/dev/ttyUSB2"
    // gives ("/dev/ttyUSB", 1, "2") and "/dev/ttyUSB10" gives ("/dev/ttyUSB", 2, "10"), so a
    // shorter number sorts first, and numbers of equal length compare as strings.
    size_t digits = path.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(path[digits - 1])) != 0)
        --digits;
    return {path.substr(0, digits), path.size() - digits, path.substr(digits)};
}

}  // namespace

std::vector<std::string> ListSerialDevices(const fs::path& root) {
    std::vector<std::string> devices;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        if (NumberedDevice(name, "ttyUSB") || NumberedDevice(name, "ttyACM"))
            devices.push_back(entry.path().string());
    }
    // The first four ports of the board only; a kernel often lists many more that are absent.
    for (int port = 0; port < 4; ++port) {
        const fs::path path = root / ("ttyS" + std::to_string(port));
        if (fs::exists(path, error)) devices.push_back(path.string());
    }
    // by-id entries are kept as link paths, not resolved, so one device can be listed both under
    // its tty name and under its link.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(root / "serial" / "by-id", error)) {
        devices.push_back(entry.path().string());
    }
    // The key is rebuilt on every comparison; names without trailing digits compare by their whole
    // text.
    std::sort(devices.begin(), devices.end(),
              [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
    return devices;
}

}  // namespace vantaro
