/*
 * Plays the person at the desk: each dialog takes a one-shot answer the driver set just before and
 * clears it, answering Cancel when none was set, while message and status texts are tallied in
 * maps guarded by mutex_. The answers themselves are not locked, as only the window thread sets
 * and takes them.
 */
#include "soak_ui.h"

#include <algorithm>

#include "base/channel_selection.h"

namespace vantaro::soak {

namespace {
// Texts beyond this many distinct ones are counted together.
constexpr size_t kDistinctTexts = 200;
constexpr const char* kOtherTexts = "(other texts)";
}  // namespace

void SoakUi::Count(std::map<std::string, long>& counts, const std::string& text) {
    std::lock_guard lock(mutex_);
    // Once 200 distinct texts are held, a new text is tallied under kOtherTexts while known texts
    // keep their own count, so the map holds at most 201 keys.
    if (counts.size() >= kDistinctTexts && counts.find(text) == counts.end()) {
        ++counts[kOtherTexts];
        return;
    }
    ++counts[text];
}

void SoakUi::message(const std::string& text) {
    Count(messages_, text);
}

void SoakUi::status(const std::string& text) {
    Count(statuses_, text);
}

bool SoakUi::ask(const std::string& text) {
    // Every question is tallied with the messages and answered OK.
    Count(messages_, text);
    return true;
}

bool SoakUi::askNodeRange(NodeRange& range) {
    if (!range_) return false;
    range = *range_;
    range_.reset();
    return true;
}

bool SoakUi::selectChannels(ChannelSelection& selection) {
    // Started before the answer is checked, so the dialog is set up even when it is cancelled.
    selection.Start();
    if (!selection_) return false;
    const std::vector<uint32_t> values = std::move(*selection_);
    selection_.reset();
    // The person clears the right side, then adds the values in order.
    while (!selection.Chosen().empty()) {
        selection.SelectChosen(0);
        selection.RemoveSelected();
    }
    for (uint32_t value : values) {
        // Every shown item with the value is added, in the order the values were given.
        for (int index : selection.ShownItems()) {
            if (selection.ItemAt(index).value != value) continue;
            selection.SelectOffered(index);
            selection.AddSelected(*this);
        }
    }
    return true;
}

std::optional<std::string> SoakUi::saveFileName(const std::string&, const std::string&,
                                                const std::string&) {
    // The answer is taken and forgotten, so a second dialog gets Cancel.
    std::optional<std::string> name = std::move(fileName_);
    fileName_.reset();
    return name;
}

std::optional<std::string> SoakUi::openFileName(const std::string&) {
    std::optional<std::string> name = std::move(fileName_);
    fileName_.reset();
    return name;
}

std::vector<std::pair<std::string, long>> SoakUi::Messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, long>> sorted(messages_.begin(), messages_.end());
    // stable_sort keeps texts with equal counts in the map's key order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

long SoakUi::MessageCount() const {
    std::lock_guard lock(mutex_);
    long total = 0;
    for (const auto& [text, count] : messages_)
        total += count;
    return total;
}

long SoakUi::StatusCount() const {
    std::lock_guard lock(mutex_);
    long total = 0;
    for (const auto& [text, count] : statuses_)
        total += count;
    return total;
}

}  // namespace vantaro::soak
