/*
 * Builds the status-bar words for the line. The port, baud, parity and byte-mode words come from
 * the copy that RepairedForConfigure returns, not from the settings as passed.
 */
#include "comm/line_status.h"

namespace vantaro {

namespace {
constexpr const char* kByteModeWords[] = {"RTU", "ASCII7", "ASCII8"};
}

std::string LineStatusText(LineState state, const CommSettings& settings,
                           const std::string& devicePath) {
    if (state == LineState::Closed) return "离线";
    const CommSettings line = RepairedForConfigure(settings);
    if (state == LineState::Reopening) {
        return std::string("断线 ") + PortName(line.PortIndex) + " " + devicePath +
               ", 正在重新连接";
    }
    // Only the listen or on-line word reads the settings as passed.
    return std::string(settings.WorkMode == kWorkModeListen ? "监听" : "在线") + " " +
           PortName(line.PortIndex) + " " + devicePath + " " +
           std::to_string(BaudRate(line.BaudIndex)) + " " + ParityLetter(line.ParityIndex) + " " +
           kByteModeWords[line.ByteMode];
}

}  // namespace vantaro
