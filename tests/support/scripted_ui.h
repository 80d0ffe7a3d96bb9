#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "shell/ui.h"

// Records every text word for word and answers questions from a queue (OK when empty).
// Posted work is kept until the test runs it, as the user-interface thread would.
class ScriptedUi : public Ui {
  public:
    void message(const std::string& text) override;
    bool ask(const std::string& text) override;
    void post(std::function<void()> fn) override;

    void AnswerNext(bool ok);
    // Runs posted work, including work that it posts in turn; returns how much ran.
    int RunPosted();

    std::vector<std::string> Messages() const;
    std::vector<std::string> Questions() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    std::vector<std::string> questions_;
    std::deque<bool> answers_;
    std::deque<std::function<void()>> posted_;
};
