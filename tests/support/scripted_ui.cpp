#include "scripted_ui.h"

#include "scope/channel_selection.h"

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

void ScriptedUi::AnswerNodeRange(int start, int end) {
    std::lock_guard lock(mutex_);
    ranges_.push_back({start, end});
}

bool ScriptedUi::askNodeRange(NodeRange& range) {
    std::lock_guard lock(mutex_);
    if (ranges_.empty()) return false;
    range = ranges_.front();
    ranges_.pop_front();
    return true;
}

void ScriptedUi::AnswerSelection(std::vector<uint32_t> values, bool ok) {
    std::lock_guard lock(mutex_);
    selectionAnswers_.emplace_back(std::move(values), ok);
}

bool ScriptedUi::selectChannels(ChannelSelection& selection) {
    selection.Start();
    ShownSelection shown{
        selection.Title(), selection.Maximum(), selection.Categories(), {}, selection.Chosen()};
    for (int index : selection.ShownItems()) {
        shown.items.emplace_back(selection.ItemAt(index).name, selection.ItemAt(index).value);
    }
    std::pair<std::vector<uint32_t>, bool> answer{{}, false};
    {
        std::lock_guard lock(mutex_);
        selections_.push_back(shown);
        if (!selectionAnswers_.empty()) {
            answer = selectionAnswers_.front();
            selectionAnswers_.pop_front();
        }
    }
    // The person clears the right side, then adds the answer's values in order.
    while (!selection.Chosen().empty()) {
        selection.SelectChosen(0);
        selection.RemoveSelected();
    }
    for (uint32_t value : answer.first) {
        for (int index : selection.ShownItems()) {
            if (selection.ItemAt(index).value != value) continue;
            selection.SelectOffered(index);
            selection.AddSelected(*this);
        }
    }
    return answer.second;
}

std::vector<ScriptedUi::ShownSelection> ScriptedUi::Selections() const {
    std::lock_guard lock(mutex_);
    return selections_;
}

void ScriptedUi::Note(const std::string& event) {
    std::lock_guard lock(mutex_);
    progressEvents_.push_back(event);
}

std::vector<std::string> ScriptedUi::ProgressEvents() const {
    std::lock_guard lock(mutex_);
    return progressEvents_;
}

void ScriptedUi::AnswerSaveFileName(const std::string& path) {
    std::lock_guard lock(mutex_);
    saveAnswers_.push_back(path);
}

std::optional<std::string> ScriptedUi::saveFileName(const std::string& filter,
                                                    const std::string& defaultExtension,
                                                    const std::string& startPath) {
    std::lock_guard lock(mutex_);
    saveDialogs_.push_back({filter, defaultExtension, startPath});
    if (saveAnswers_.empty()) return std::nullopt;
    std::string path = saveAnswers_.front();
    saveAnswers_.pop_front();
    return path;
}

std::vector<ScriptedUi::ShownSaveDialog> ScriptedUi::SaveDialogs() const {
    std::lock_guard lock(mutex_);
    return saveDialogs_;
}
