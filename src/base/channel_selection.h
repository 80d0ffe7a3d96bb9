#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantaro {

class Ui;

// The two-tree selection: offered items on the left, optionally under categories, and an
// ordered list of at most Maximum() chosen items on the right, numbered "NO.%d: %s". The
// dialog shows this model and forwards clicks to it; callers fill it before and read
// Chosen() after OK.
class ChannelSelection {
  public:
    static constexpr int kMaxChoices = 256;
    static constexpr int kMaxCategories = 10;
    static constexpr int kMaxItems = 256;

    struct Item {
        std::string name;
        uint32_t category = 0;
        uint32_t value = 0;
    };

    ChannelSelection(int maximum, const std::string& title = "");

    void AddCategory(const std::string& name);
    void AddItem(const std::string& name, uint32_t category, uint32_t value);
    void Preselect(const std::vector<uint32_t>& values) { chosen_ = values; }

    // Builds the two lists as the dialog opens.
    void Start();

    const std::string& Title() const { return title_; }
    int Maximum() const { return maximum_; }
    const std::vector<std::string>& Categories() const { return categories_; }
    // The items the left tree shows (those of a known category, when there are categories).
    std::vector<int> ShownItems() const;
    const Item& ItemAt(int index) const { return items_[index]; }

    // The left selection: an item index, or -1 (a category node selects nothing).
    void SelectOffered(int itemIndex) { leftSelection_ = itemIndex; }
    void SelectChosen(int position) { rightSelection_ = position; }
    int OfferedSelection() const { return leftSelection_; }
    int ChosenSelection() const { return rightSelection_; }

    // "-->>": adds the left selection; at the maximum it says so through the Ui.
    void AddSelected(Ui& ui);
    // "<<--": removes the right selection and renumbers the rest.
    void RemoveSelected();

    const std::vector<uint32_t>& Chosen() const { return chosen_; }
    // "NO.%d: %s" of the chosen item at a position.
    std::string ChosenText(int position) const;

  private:
    int FindItem(uint32_t value) const;

    std::string title_;
    int maximum_;
    std::vector<std::string> categories_;
    std::vector<Item> items_;
    std::vector<uint32_t> chosen_;
    std::vector<std::string> chosenNames_;
    int leftSelection_ = -1;
    int rightSelection_ = -1;
};

}  // namespace vantaro
