#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "base/progress_dlg.h"

namespace vantaro {

class Ui;

inline constexpr int kMessageSlots = 5;

// A window that shows progress and messages for completions on the communication thread:
// they fill the title, text and message slots, then post; the window thread handles the
// posts with the progress object.
class ProgressOwner {
  public:
    ProgressOwner(Ui& ui, CProgressDlg& progress) : ui_(ui), progress_(progress) {}

    // Any thread. Texts keep at most 99 and 199 GBK bytes.
    void SetProgressTitle(const std::string& text);
    void SetProgressText(const std::string& text);
    // The slot taken (0..4), or -1 when all five hold a message not shown yet.
    int PutMessage(const std::string& text);

    // Posts to the window thread.
    void PostBegin(int range);
    void PostEnd(std::function<void()> continuation = {});
    void PostUpdate(uint32_t wParam, uint32_t lParam);
    void PostShowMessage(int slot);
    // The usual updates: new text; new text and one step; new text and a position.
    void PostText() { PostUpdate(0, 0x1); }
    void PostTextAndStep() { PostUpdate(0x1, 0x10001); }
    void PostTextAndPosition(int position) {
        PostUpdate(static_cast<uint32_t>(position) << 16, 0x10001);
    }
    // Puts a message and posts it.
    void ShowMessageLater(const std::string& text) { PostShowMessage(PutMessage(text)); }

    // Window thread: the handlers of the posts.
    void OnProgressBegin(int range);
    void OnProgressEnd(const std::function<void()>& continuation);
    void OnProgressUpdate(uint32_t wParam, uint32_t lParam);
    void OnShowMessage(int slot);

    std::string ProgressTitle() const;
    std::string ProgressText() const;

  private:
    struct Slot {
        std::string text;
        std::atomic<uint32_t> used{0};
    };

    Ui& ui_;
    CProgressDlg& progress_;
    mutable std::mutex textLock_;
    std::string title_;
    std::string text_;
    Slot slots_[kMessageSlots];
};

}  // namespace vantaro
