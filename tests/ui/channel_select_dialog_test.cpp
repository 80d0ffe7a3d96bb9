/*
 * Builds ChannelSelection models and drives CChannelSelectDlg through its two trees and its add
 * and remove calls. It checks the title, the category tree, the numbered list of chosen items, and
 * the limit message that the dialog sends through ScriptedUi.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "base/channel_selection.h"
#include "scripted_ui.h"
#include "test_app.h"
#include "ui/channel_select_dialog.h"

namespace vantaro {

namespace {

// Lists only the top level; the children under each category are not included.
QStringList Texts(const QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Searches every level and returns the first exact match, or null when there is none.
QTreeWidgetItem* Find(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

class ChannelSelectDialogTest : public ::testing::Test {
  protected:
    ScriptedUi ui;
};

TEST_F(ChannelSelectDialogTest, ShowsCategoriesAndNumbersThePreselection) {
    // The first argument is the most items that may be chosen, as the message in the second test
    // shows for 2.
    ChannelSelection selection(3);
    selection.AddCategory("输入");
    selection.AddCategory("输出");
    selection.AddItem("X1", 0, 10);
    selection.AddItem("Y1", 1, 20);
    selection.AddItem("Y2", 1, 21);
    // The given order is kept and 99 matches no item, so the chosen tree shows Y2 as NO.0 and X1
    // as NO.1.
    selection.Preselect({21, 99, 10});
    CChannelSelectDlg dialog(selection, ui);

    EXPECT_EQ(dialog.windowTitle(), "通道选择");
    EXPECT_EQ(Texts(dialog.OfferedTree()), QStringList({"输入", "输出"}));
    EXPECT_EQ(dialog.OfferedTree()->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(Texts(dialog.ChosenTree()), QStringList({"NO.0: Y2", "NO.1: X1"}));
}

TEST_F(ChannelSelectDialogTest, AddsRemovesAndRenumbersThroughTheModel) {
    ChannelSelection selection(2, "选择参数显示节点");
    selection.AddItem("节点1", 0, 1);
    selection.AddItem("节点2", 0, 2);
    selection.AddItem("节点3", 0, 3);
    CChannelSelectDlg dialog(selection, ui);
    EXPECT_EQ(dialog.windowTitle(), "选择参数显示节点");

    auto add = [&](const char* name) {
        dialog.OfferedTree()->setCurrentItem(Find(dialog.OfferedTree(), name));
        dialog.AddSelected();
    };
    add("节点1");
    // Adding let go of the left selection.
    EXPECT_EQ(dialog.OfferedTree()->currentItem(), nullptr);
    add("节点3");
    // This third add goes past the maximum of 2, so it is refused: the chosen list stays at two
    // entries and exactly one message is recorded.
    add("节点2");
    EXPECT_EQ(Texts(dialog.ChosenTree()), QStringList({"NO.0: 节点1", "NO.1: 节点3"}));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>({"该功能最多只能选择2个"}));

    dialog.ChosenTree()->setCurrentItem(dialog.ChosenTree()->topLevelItem(0));
    // Removing NO.0 renumbers the remaining 节点3 as NO.0, and the model's Chosen() follows the
    // change.
    dialog.RemoveSelected();
    EXPECT_EQ(Texts(dialog.ChosenTree()), QStringList({"NO.0: 节点3"}));
    EXPECT_EQ(selection.Chosen(), std::vector<uint32_t>({3}));
}

}  // namespace

}  // namespace vantaro
