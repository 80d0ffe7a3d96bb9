/*
 * Models a two-list chooser. Offered categories and items, each item with a name, a category and a
 * value, sit on the left. Chosen values sit on the right, with a display name for each kept at the
 * same index. Start trims everything to its limits and drops chosen values that no item offers.
 * AddSelected moves the left selection into the chosen list and RemoveSelected takes the right
 * selection out. ChosenText labels a chosen entry.
 */
#include "base/channel_selection.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/format_text.h"
#include "base/ui.h"

namespace vantaro {

namespace {
constexpr size_t kSelectionTitleBytes = 255;
constexpr size_t kChosenNameBytes = 42;
}  // namespace

ChannelSelection::ChannelSelection(int maximum, const std::string& title)
    : title_(FitFixedText(title, kSelectionTitleBytes)),
      maximum_(maximum < 257 ? maximum : kMaxChoices) {}

void ChannelSelection::AddCategory(const std::string& name) {
    categories_.push_back(name);
}

void ChannelSelection::AddItem(const std::string& name, uint32_t category, uint32_t value) {
    items_.push_back({name, category, value});
}

void ChannelSelection::Start() {
    if (categories_.size() > kMaxCategories) categories_.resize(kMaxCategories);
    if (items_.size() > kMaxItems) items_.resize(kMaxItems);
    // The chosen list is trimmed before unknown values are dropped, so it can end up below the
    // maximum.
    if (chosen_.size() > static_cast<size_t>(std::max(maximum_, 0))) {
        chosen_.resize(std::max(maximum_, 0));
    }
    std::vector<uint32_t> kept;
    chosenNames_.clear();
    for (uint32_t value : chosen_) {
        const int index = FindItem(value);
        if (index < 0) continue;  // no offered item carries it: dropped silently
        kept.push_back(value);
        // chosenNames_ is rebuilt in step with kept, so index i refers to the same choice in both
        // lists. RemoveSelected and ChosenText rely on this.
        chosenNames_.push_back(FitFixedText(items_[index].name, kChosenNameBytes));
    }
    chosen_ = kept;
    leftSelection_ = rightSelection_ = -1;
}

std::vector<int> ChannelSelection::ShownItems() const {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        // An item is shown when there are no categories at all, or when its category is a valid
        // index. For example, an item in category 5 is hidden when there are 3 categories.
        if (categories_.empty() || items_[i].category < categories_.size()) shown.push_back(i);
    }
    return shown;
}

int ChannelSelection::FindItem(uint32_t value) const {
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        // When several items share a value, the first one wins.
        if (items_[i].value == value) return i;
    }
    return -1;
}

void ChannelSelection::AddSelected(Ui& ui) {
    if (leftSelection_ < 0 || leftSelection_ >= static_cast<int>(items_.size())) return;
    // The limit is checked before duplicates, so at the limit even an item that is already chosen
    // brings up the message.
    if (static_cast<int>(chosen_.size()) >= maximum_) {
        ui.message(FormatText("该功能最多只能选择%d个", maximum_));
        return;
    }
    const Item& item = items_[leftSelection_];
    // A duplicate is ignored without any message, and leftSelection_ stays as it is.
    if (std::find(chosen_.begin(), chosen_.end(), item.value) != chosen_.end()) return;
    chosen_.push_back(item.value);
    chosenNames_.push_back(FitFixedText(item.name, kChosenNameBytes));
    leftSelection_ = -1;
}

void ChannelSelection::RemoveSelected() {
    if (rightSelection_ < 0 || rightSelection_ >= static_cast<int>(chosen_.size())) return;
    chosen_.erase(chosen_.begin() + rightSelection_);
    chosenNames_.erase(chosenNames_.begin() + rightSelection_);
    rightSelection_ = -1;
}

std::string ChannelSelection::ChosenText(int position) const {
    // Any index that is out of range gives an empty string. Positions count from 0, so the first
    // entry reads "NO.0: name".
    if (position < 0 || position >= static_cast<int>(chosenNames_.size())) return "";
    return FormatText("NO.%d: %s", position, chosenNames_[position].c_str());
}

}  // namespace vantaro
