#pragma once

#include <cstdint>
#include <string>

#include "base/console_ui.h"
#include "log/frame_log.h"

namespace vantaro {

// --log FILE: the frame log of a run, every outcome of every module, written as the window's
// log file is and masked the same way. Each record goes to the file at once on the thread
// that logs it, so that the records of a run's last exchanges are not left behind at exit.
class CliFrameLog {
  public:
    CliFrameLog();
    CliFrameLog(const CliFrameLog&) = delete;
    CliFrameLog& operator=(const CliFrameLog&) = delete;

    // Creates or empties the file; the problem to show when it cannot, else empty.
    std::string Open(const std::string& path);
    // The engine's FrameLogHook; owner is the CliFrameLog.
    static void Write(void* owner, const char* text, const uint8_t* frame, int32_t length,
                      int32_t success, int32_t node, int32_t category);

  private:
    ConsoleUi ui_{stderr};
    FrameLog log_{ui_};
};

// Whether the file given to --log can be created: the problem to show when it cannot, else
// empty. The file is left empty.
std::string LogFileProblem(const std::string& path);

}  // namespace vantaro
