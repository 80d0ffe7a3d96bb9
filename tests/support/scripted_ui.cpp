#include "scripted_ui.h"

#include <cstdlib>

#include "base/channel_selection.h"
#include "base/format_text.h"
#include "base/param_edit_record.h"
#include "params/password_entry.h"
#include "params/value_format.h"

namespace vantaro {

void ScriptedUi::message(const std::string& text) {
    std::lock_guard lock(mutex_);
    messages_.push_back(text);
}

void ScriptedUi::status(const std::string& text) {
    std::lock_guard lock(mutex_);
    statuses_.push_back(text);
}

bool ScriptedUi::ask(const std::string& text) {
    std::lock_guard lock(mutex_);
    questions_.push_back(text);
    // With no scripted answer a question counts as confirmed, so tests script only refusals.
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

// Runs posted work in order, including work posted meanwhile, until the queue is empty, and
// returns how many ran; the lock is released around each call so the work may post again.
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

std::vector<std::string> ScriptedUi::Statuses() const {
    std::lock_guard lock(mutex_);
    return statuses_;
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
    // No scripted range reads as a cancelled dialog.
    if (ranges_.empty()) return false;
    range = ranges_.front();
    ranges_.pop_front();
    return true;
}

void ScriptedUi::AnswerSelection(std::vector<uint32_t> values, bool ok) {
    std::lock_guard lock(mutex_);
    selectionAnswers_.emplace_back(std::move(values), ok);
}

// Start runs before the shown items are read, so the record holds what the dialog opens with.
bool ScriptedUi::selectChannels(ChannelSelection& selection) {
    selection.Start();
    ShownSelection shown{
        selection.Title(), selection.Maximum(), selection.Categories(), {}, selection.Chosen()};
    for (int index : selection.ShownItems()) {
        shown.items.emplace_back(selection.ItemAt(index).name, selection.ItemAt(index).value);
    }
    // Without a scripted answer nothing is chosen and the dialog reports cancel.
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
    // For each value, every shown item holding it is selected and added; a value matching no item
    // adds nothing.
    for (uint32_t value : answer.first) {
        for (int index : selection.ShownItems()) {
            if (selection.ItemAt(index).value != value) continue;
            selection.SelectOffered(index);
            selection.AddSelected(*this);
        }
    }
    // The result is the scripted flag alone; the chosen list is edited either way.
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
    // The dialog is recorded before the answer is taken, so a cancelled one is recorded too.
    saveDialogs_.push_back({filter, defaultExtension, startPath});
    if (saveAnswers_.empty()) return std::nullopt;
    std::string path = saveAnswers_.front();
    saveAnswers_.pop_front();
    return path;
}

void ScriptedUi::AnswerOpenFileName(const std::string& path) {
    std::lock_guard lock(mutex_);
    openAnswers_.push_back(path);
}

std::optional<std::string> ScriptedUi::openFileName(const std::string& filter) {
    std::lock_guard lock(mutex_);
    openDialogs_.push_back(filter);
    if (openAnswers_.empty()) return std::nullopt;
    std::string path = openAnswers_.front();
    openAnswers_.pop_front();
    return path;
}

std::vector<std::string> ScriptedUi::OpenDialogs() const {
    std::lock_guard lock(mutex_);
    return openDialogs_;
}

std::vector<ScriptedUi::ShownSaveDialog> ScriptedUi::SaveDialogs() const {
    std::lock_guard lock(mutex_);
    return saveDialogs_;
}

void ScriptedUi::AnswerPassword(const std::string& typed) {
    std::lock_guard lock(mutex_);
    passwordAnswers_.push_back(typed);
}

int ScriptedUi::PasswordDialogs() const {
    std::lock_guard lock(mutex_);
    return passwordDialogs_;
}

std::optional<uint16_t> ScriptedUi::askPassword() {
    {
        std::lock_guard lock(mutex_);
        // Counted once per dialog, however many typed attempts it takes.
        ++passwordDialogs_;
    }
    for (;;) {
        std::string typed;
        {
            std::lock_guard lock(mutex_);
            if (passwordAnswers_.empty()) return std::nullopt;
            typed = passwordAnswers_.front();
            passwordAnswers_.pop_front();
        }
        // Each text is cut and checked as typed input would be; a refused text shows its refusal
        // and the next scripted text is tried, and running out means cancel.
        const PasswordVerdict verdict = CheckPasswordText(CutPasswordText(typed));
        if (verdict.password) return verdict.password;
        // message takes the lock itself, which is why it is called only after the lock above is
        // released.
        message(verdict.refusal);
    }
}

void ScriptedUi::AnswerEditor(const std::string& typed) {
    std::lock_guard lock(mutex_);
    editorAnswers_.push_back(typed);
}

std::vector<ScriptedUi::ShownEditor> ScriptedUi::Editors() const {
    std::lock_guard lock(mutex_);
    return editors_;
}

void ScriptedUi::NoteEditor(const char* title, const ParamEditRecord& record,
                            const std::string& start) {
    ShownEditor shown{title,
                      record.codeLabel,
                      record.code,
                      record.valueLabel,
                      record.descLabel,
                      record.desc,
                      start,
                      {}};
    // Without lines in the record, the shown editor lists none.
    if (record.lines != nullptr) shown.lines = *record.lines;
    std::lock_guard lock(mutex_);
    editors_.push_back(shown);
}

std::optional<std::string> ScriptedUi::NextEditorAnswer() {
    std::lock_guard lock(mutex_);
    if (editorAnswers_.empty()) return std::nullopt;
    std::string typed = editorAnswers_.front();
    editorAnswers_.pop_front();
    return typed;
}

bool ScriptedUi::editEnum(ParamEditRecord& record) {
    NoteEditor(kEnumEditorTitle, record, std::to_string(record.value));
    const std::optional<std::string> typed = NextEditorAnswer();
    if (!typed) return false;
    // The typed text is a line index: "2" picks the third line's value, and text that is not a
    // number reads as 0. An index past the lines, or a line without a value, keeps the old value,
    // yet the edit still counts as confirmed.
    const size_t line = std::strtoul(typed->c_str(), nullptr, 10);
    if (record.lines != nullptr && line < record.lines->size()) {
        record.value = EnumLineValue((*record.lines)[line]).value_or(record.value);
    }
    return true;
}

bool ScriptedUi::editDecimal(ParamEditRecord& record) {
    NoteEditor(kDecimalEditorTitle, record, std::to_string(record.value));
    while (const std::optional<std::string> typed = NextEditorAnswer()) {
        char* end = nullptr;
        const long value = std::strtol(typed->c_str(), &end, 10);
        // Empty text or trailing characters, such as "12a", move on to the next scripted answer,
        // as if retyped.
        if (typed->empty() || *end != '\0') continue;
        record.value = static_cast<int32_t>(value);
        return true;
    }
    return false;
}

bool ScriptedUi::editHex(ParamEditRecord& record) {
    // A copy carries the " 0X" label, so the caller's record keeps its own.
    ParamEditRecord shown = record;
    shown.valueLabel += " 0X";
    // The start text shows four uppercase hex digits: 255 appears as 00FF.
    NoteEditor(kHexEditorTitle, shown, FormatText("%04X", static_cast<unsigned>(record.value)));
    while (const std::optional<std::string> typed = NextEditorAnswer()) {
        // Only the first four typed characters are parsed; a refused text shows the illegal-input
        // message and the next answer is tried.
        const std::optional<uint32_t> value = ParseHexInput(typed->substr(0, 4));
        if (!value) {
            message(kIllegalHexInputText);
            continue;
        }
        record.value = static_cast<int32_t>(*value);
        return true;
    }
    return false;
}

bool ScriptedUi::editFraction(ParamEditRecord& record) {
    // This editor works on record.fraction, not value; %g shows 0.5 as "0.5".
    NoteEditor(kFractionEditorTitle, record, FormatText("%g", record.fraction));
    while (const std::optional<std::string> typed = NextEditorAnswer()) {
        char* end = nullptr;
        const float value = std::strtof(typed->c_str(), &end);
        // As in the decimal editor, the whole text must parse, or the next answer is tried.
        if (typed->empty() || *end != '\0') continue;
        record.fraction = value;
        return true;
    }
    return false;
}

}  // namespace vantaro
