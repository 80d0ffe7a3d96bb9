#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vantaro {

// The serial devices present under root (normally /dev): ttyUSB*, ttyACM*, ttyS0 to ttyS3 and
// the links of serial/by-id, sorted with their numbers in numeric order.
std::vector<std::string> ListSerialDevices(const std::filesystem::path& root = "/dev");

}  // namespace vantaro
