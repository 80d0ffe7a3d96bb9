#include "scripted_ui.h"

void ScriptedUi::message(const std::string& text) {
    std::lock_guard lock(mutex_);
    messages_.push_back(text);
}

bool ScriptedUi::ask(const std::string& text) {
    std::lock_guard lock(mutex_);
    questions_.push_back(text);
    if (answers_.empty()) return true;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedUi::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(fn));
}

void ScriptedUi::AnswerNext(bool ok) {
    std::lock_guard lock(mutex_);
    answers_.push_back(ok);
}

int ScriptedUi::RunPosted() {
    int ran = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (posted_.empty()) return ran;
            fn = std::move(posted_.front());
            posted_.pop_front();
        }
        fn();
        ++ran;
    }
}

std::vector<std::string> ScriptedUi::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> ScriptedUi::Questions() const {
    std::lock_guard lock(mutex_);
    return questions_;
}
