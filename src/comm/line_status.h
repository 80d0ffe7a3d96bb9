#pragma once

#include <string>

#include "comm/comm_settings.h"

namespace vantaro {

// The state of the line in a few words for the status bar: "在线 COM1 /dev/ttyUSB0 19200 E RTU"
// when open as master, "监听 ..." when open in listen mode, "离线" when closed.
std::string LineStatusText(bool open, const CommSettings& settings, const std::string& devicePath);

}  // namespace vantaro
