#pragma once

#include <cstdio>

#include "shell/ui.h"

// The Ui of the headless programs: messages go to a stream, questions are declined and
// posted work runs at once, since there is no separate user-interface thread.
class ConsoleUi : public Ui {
  public:
    explicit ConsoleUi(std::FILE* out) : out_(out) {}

    void message(const std::string& text) override;
    bool ask(const std::string& text) override;
    void post(std::function<void()> fn) override;

  private:
    std::FILE* out_;
};
