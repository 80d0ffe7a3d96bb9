/*
 * Wraps FrameLog for the command line. The constructor gives every module the same log setting,
 * Open and LogFileProblem turn a file error code into the message to show (empty on 0), and Write
 * is the static hook that forwards a record to the log of the CliFrameLog passed as owner.
 */
#include "cli/cli_log.h"

#include <cstdio>

#include "log/log_file.h"

namespace vantaro {

namespace {
std::string Problem(const std::string& path, int error) {
    if (error == 0) return "";
    char text[96];
    std::snprintf(text, sizeof text, "创建日志文件失败, 失败原因为[0x%X]",
                  static_cast<unsigned>(error));
    return "--log " + path + ": " + text;
}
}  // namespace

CliFrameLog::CliFrameLog() {
    for (int module = 0; module < kLogModuleCount; ++module)
        log_.Settings().SetModule(module, {true, false});
}

std::string CliFrameLog::Open(const std::string& path) {
    return Problem(path, log_.OpenLogFile(path));
}

void CliFrameLog::Write(void* owner, const char* text, const uint8_t* frame, int32_t length,
                        int32_t success, int32_t node, int32_t category) {
    FrameLog::WriteLog(&static_cast<CliFrameLog*>(owner)->log_, text, frame, length, success, node,
                       category);
}

std::string LogFileProblem(const std::string& path) {
    LogFile file;
    return Problem(path, file.Create(path));
}

}  // namespace vantaro
