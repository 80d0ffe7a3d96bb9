#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressBar>
#include <QThread>
#include <atomic>
#include <thread>

#include "base/progress_window.h"
#include "test_app.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

class QtUiTest : public ::testing::Test {
  protected:
    QtUi ui;
};

TEST_F(QtUiTest, WorkPostedFromAnotherThreadRunsLaterOnTheUiThread) {
    std::atomic<bool> ran{false};
    QThread* ranOn = nullptr;
    std::thread poster([&] {
        ui.post([&] {
            ranOn = QThread::currentThread();
            ran = true;
        });
    });
    poster.join();
    EXPECT_FALSE(ran);

    QElapsedTimer waited;
    waited.start();
    while (!ran && waited.elapsed() < 5000)
        QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, QApplication::instance()->thread());
}

TEST_F(QtUiTest, MessageFromAnotherThreadReturnsAtOnceWithoutAWindow) {
    const auto before = QApplication::topLevelWidgets().size();
    std::thread worker([&] { ui.message("设置串口的速率失败"); });
    worker.join();
    // The box waits in the event queue; nothing was built off the user-interface thread.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST_F(QtUiTest, ProgressWindowIgnoresEnterEscapeAndClose) {
    ProgressWindow& window = ui.progressWindow();
    window.Open();
    window.ShowTitle("增加节点执行进度");
    window.ShowText("正在增加节点[1]");
    window.ShowBar(10, 3);
    ProgressView* view = ui.CurrentProgressView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "增加节点执行进度");
    EXPECT_EQ(view->findChild<QProgressBar*>()->value(), 3);

    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    view->close();
    EXPECT_TRUE(view->isVisible());

    window.Close();
    EXPECT_FALSE(view->isVisible());
}

}  // namespace

}  // namespace vantaro
