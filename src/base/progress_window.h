#pragma once

#include <string>

namespace vantaro {

// The modeless progress window as the screen shows it: a caption, one line of text and a bar.
// It cannot be closed by the user; only the progress object opens and closes it.
class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void ShowTitle(const std::string& title) = 0;
    virtual void ShowText(const std::string& text) = 0;
    virtual void ShowBar(int range, int position) = 0;
};

}  // namespace vantaro
