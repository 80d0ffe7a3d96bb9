#pragma once

#include <mutex>
#include <string>

#include "base/progress_window.h"

namespace vantaro {

// The one progress object of the process: the bar's range and position, whether its window
// is open, and the operation-in-progress flag that lets one long operation run at a time.
class CProgressDlg {
  public:
    explicit CProgressDlg(ProgressWindow& window) : window_(window) {}

    // User-interface thread.
    void Open();
    bool IsOpen() const { return open_; }
    void Begin(int range);
    void SetPosition(int position);
    void Step();
    void SetTitle(const char* text);
    void SetText(const char* text);
    void Close();
    int Range() const { return range_; }
    int Position() const { return position_; }

    // Operation-in-progress flag (any thread). TryBeginOperation refuses while one runs.
    bool TryBeginOperation();
    void EndOperation();
    bool OperationInProgress() const;

  private:
    ProgressWindow& window_;
    bool open_ = false;
    int range_ = 0;
    int position_ = 0;
    mutable std::mutex operationLock_;
    bool operationInProgress_ = false;
};

}  // namespace vantaro
