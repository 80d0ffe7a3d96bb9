/*
 * Exercises the progress window and its owner against a scripted UI. The bar clamps its range and
 * position. Posted begin, update and end requests become window events only when RunPosted runs
 * them. Delayed messages wait in five slots, and the title and text are cut to byte limits. An
 * operation flag lets a second operation start only after EndOperation.
 */
#include <gtest/gtest.h>

#include "base/progress_dlg.h"
#include "base/progress_owner.h"
#include "scripted_ui.h"

namespace vantaro {

namespace {

class ProgressProtocol : public ::testing::Test {
  protected:
    // Members are built in declaration order: progress needs ui's window and owner needs both, so
    // reordering them would hand over objects not yet built.
    ScriptedUi ui;
    CProgressDlg progress{ui.progressWindow()};
    ProgressOwner owner{ui, progress};
};

TEST_F(ProgressProtocol, RangeAndPositionAreClamped) {
    progress.Open();
    // A range above 65535 is clamped to 65535, so 70000 reads back as 65535.
    progress.Begin(70000);
    EXPECT_EQ(progress.Range(), 65535);
    progress.Begin(100);
    progress.SetPosition(-5);
    EXPECT_EQ(progress.Position(), 0);
    progress.SetPosition(200);
    EXPECT_EQ(progress.Position(), 100);
    // A step at the top of the range leaves the position at 100; from 99 a step reaches exactly
    // 100 and stops there.
    progress.Step();
    EXPECT_EQ(progress.Position(), 100);
    progress.SetPosition(99);
    progress.Step();
    EXPECT_EQ(progress.Position(), 100);
}

TEST_F(ProgressProtocol, BeginUpdateAndEndDriveTheWindow) {
    owner.SetProgressTitle("增加节点执行进度");
    owner.SetProgressText("正在增加节点[1]");
    owner.PostBegin(3);
    owner.SetProgressText("第二行");
    owner.PostTextAndStep();
    owner.PostTextAndPosition(3);
    bool continued = false;
    owner.PostEnd([&] { continued = true; });
    // Four handlers were posted: begin, the two updates and end.
    EXPECT_EQ(ui.RunPosted(), 4);
    EXPECT_TRUE(continued);
    // The latest text is shown: the begin handler runs after the text changed again.
    EXPECT_EQ(
        ui.ProgressEvents(),
        (std::vector<std::string>{"open", "bar:0/3", "title:增加节点执行进度", "text:第二行",
                                  "text:第二行", "bar:1/3", "text:第二行", "bar:3/3", "close"}));
}

TEST_F(ProgressProtocol, WithoutAWindowUpdatesDoNothingAndEndStillContinues) {
    owner.PostTextAndStep();
    bool continued = false;
    owner.PostEnd([&] { continued = true; });
    ui.RunPosted();
    // Without PostBegin the window was never opened, so the update records no event.
    EXPECT_TRUE(ui.ProgressEvents().empty());
    EXPECT_TRUE(continued);
}

TEST_F(ProgressProtocol, FiveMessagesWaitAndTheSixthIsLost) {
    for (int i = 0; i < 6; ++i)
        owner.ShowMessageLater("消息" + std::to_string(i));
    ui.RunPosted();
    EXPECT_EQ(ui.Messages(),
              (std::vector<std::string>{"消息0", "消息1", "消息2", "消息3", "消息4"}));
    // Shown slots are free again.
    EXPECT_EQ(owner.PutMessage("再来"), 0);
}

TEST_F(ProgressProtocol, TextsKeepTheirByteLimits) {
    owner.SetProgressTitle(std::string(150, 'a'));
    owner.SetProgressText(std::string(150, 'a') + std::string(46, 'b') + "中文字");
    EXPECT_EQ(owner.ProgressTitle().size(), 99u);
    // 196 single bytes and one Chinese character (2 bytes in GBK) fit in 199; the next does not.
    EXPECT_EQ(owner.ProgressText(), std::string(150, 'a') + std::string(46, 'b') + "中");
}

TEST(OperationLock, OnlyOneOperationAtATime) {
    ScriptedUi ui;
    CProgressDlg progress(ui.progressWindow());
    EXPECT_TRUE(progress.TryBeginOperation());
    EXPECT_FALSE(progress.TryBeginOperation());
    EXPECT_TRUE(progress.OperationInProgress());
    progress.EndOperation();
    EXPECT_TRUE(progress.TryBeginOperation());
}

}  // namespace

}  // namespace vantaro
