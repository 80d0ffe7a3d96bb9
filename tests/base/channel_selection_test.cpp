/*
 * Tests ChannelSelection as the channel dialogs drive it: items are added, Start applies the
 * preselected ids, and items move between the offered and chosen lists. ScriptedUi records the
 * messages the selection shows, and the tests compare them. Each test builds its own selection and
 * calls Start before reading or changing the lists.
 */
#include <gtest/gtest.h>

#include "base/channel_selection.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

// Three items under category 0 with ids 10, 11 and 12, offered at indexes 0, 1 and 2.
ChannelSelection ThreeChannels(int maximum) {
    ChannelSelection selection(maximum, "选择模拟示波器显示信息");
    selection.AddItem("输出频率", 0, 10);
    selection.AddItem("输出电流", 0, 11);
    selection.AddItem("母线电压", 0, 12);
    return selection;
}

// Selects an offered item and then adds it, as the add button does.
void Add(ChannelSelection& selection, int item, Ui& ui) {
    selection.SelectOffered(item);
    selection.AddSelected(ui);
}

// With a maximum of one and id 10 already chosen, adding item 1 is refused with a message, and
// only 10 stays chosen.
TEST(ChannelSelection, MaximumIsSaidAndNothingChanges) {
    ScriptedUi ui;
    ChannelSelection selection = ThreeChannels(1);
    selection.Preselect({10});
    selection.Start();
    Add(selection, 1, ui);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"该功能最多只能选择1个"});
    EXPECT_EQ(selection.Chosen(), std::vector<uint32_t>{10});
}

TEST(ChannelSelection, AddingAChosenItemAgainChangesNothing) {
    ScriptedUi ui;
    ChannelSelection selection = ThreeChannels(5);
    selection.Start();
    Add(selection, 0, ui);
    Add(selection, 0, ui);
    EXPECT_EQ(selection.Chosen(), std::vector<uint32_t>{10});
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(selection.OfferedSelection(), 0);  // kept, as nothing was added
}

// 99 matches no item and is dropped. The rest keep the given order and are numbered from 0.
TEST(ChannelSelection, UnknownPreselectionIsDroppedAndTheRestRenumbered) {
    ChannelSelection selection = ThreeChannels(5);
    selection.Preselect({99, 12, 10});
    selection.Start();
    EXPECT_EQ(selection.Chosen(), (std::vector<uint32_t>{12, 10}));
    EXPECT_EQ(selection.ChosenText(0), "NO.0: 母线电压");
    EXPECT_EQ(selection.ChosenText(1), "NO.1: 输出频率");
}

// Removing id 11 at index 1 moves 12 to NO.1, and no chosen row stays selected (-1).
TEST(ChannelSelection, RemovingRenumbersTheFollowingItems) {
    ChannelSelection selection = ThreeChannels(5);
    selection.Preselect({10, 11, 12});
    selection.Start();
    selection.SelectChosen(1);
    selection.RemoveSelected();
    EXPECT_EQ(selection.Chosen(), (std::vector<uint32_t>{10, 12}));
    EXPECT_EQ(selection.ChosenText(1), "NO.1: 母线电压");
    EXPECT_EQ(selection.ChosenSelection(), -1);
}

// The item under category 2 has no such category and is not shown. Offered index -1 is a category
// node, and adding it chooses nothing.
TEST(ChannelSelection, CategoriesFileTheItemsAndCannotBeAdded) {
    ScriptedUi ui;
    ChannelSelection selection(16, "选择端子示波器显示信息");
    selection.AddCategory("输入");
    selection.AddCategory("输出");
    selection.AddItem("X1", 0, 1);
    selection.AddItem("Y1", 1, 2);
    selection.AddItem("无处", 2, 3);
    selection.Start();
    EXPECT_EQ(selection.ShownItems(), (std::vector<int>{0, 1}));
    selection.SelectOffered(-1);  // a category node
    selection.AddSelected(ui);
    EXPECT_TRUE(selection.Chosen().empty());
}

// The maximum is capped at 256, only 10 of the 12 categories are kept, and a 60-character name
// shows as 42 characters after its prefix.
TEST(ChannelSelection, LimitsOfTheLists) {
    EXPECT_EQ(ChannelSelection(300).Maximum(), 256);
    EXPECT_EQ(ChannelSelection(248).Maximum(), 248);
    ChannelSelection selection(5);
    for (int i = 0; i < 12; ++i)
        selection.AddCategory("类" + std::to_string(i));
    selection.AddItem(std::string(60, 'x'), 0, 1);
    selection.Preselect({1});
    selection.Start();
    EXPECT_EQ(selection.Categories().size(), 10u);
    EXPECT_EQ(selection.ChosenText(0), "NO.0: " + std::string(42, 'x'));
}

}  // namespace

}  // namespace vantaro
