#pragma once

#include <functional>
#include <string>

// The core's only way to reach the person at the desk. The Qt window implements it with
// dialogs; tests implement it with a scripted fake that records every text word for word.
// Later dialogs (password, value editors, node range, selection, file names) join it as
// typed calls.
class Ui {
  public:
    virtual ~Ui() = default;

    // A message box with OK.
    virtual void message(const std::string& text) = 0;
    // A question with OK (true) and Cancel (false).
    virtual bool ask(const std::string& text) = 0;
    // Runs fn later on the user-interface thread; never waits for it.
    virtual void post(std::function<void()> fn) = 0;
};
