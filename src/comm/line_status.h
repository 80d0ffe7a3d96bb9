#pragma once

#include <string>

#include "comm/comm_settings.h"

namespace vantaro {

// Open, closed, or closed because its device went away while the person wanted it on-line:
// the engine then opens it again by itself.
enum class LineState { Closed, Open, Reopening };

// The state of the line in a few words for the status bar: "在线 COM1 /dev/ttyUSB0 19200 E RTU"
// when open as master, "监听 ..." when open in listen mode, "离线" when closed, and
// "断线 COM1 /dev/ttyUSB0, 正在重新连接" while the engine waits for its device to come back.
std::string LineStatusText(LineState state, const CommSettings& settings,
                           const std::string& devicePath);

}  // namespace vantaro
