/*
 * Checks the Qt user-interface object inside the real application. Work posted from another thread
 * runs only when the user-interface thread processes events. A message from another thread is
 * queued and builds no window. The progress window ignores keys and the close box until it is
 * closed in code. Boxes opened while the progress window is up stay active and on top. A blocking
 * call returns only once its box is answered, so each box is inspected and answered by a
 * single-shot timer armed before the call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "base/progress_window.h"
#include "test_app.h"
#include "ui/qt_ui.h"

namespace vantaro {

namespace {

class QtUiTest : public ::testing::Test {
  protected:
    // The fixture builds this QtUi anew for each test.
    QtUi ui;
};

TEST_F(QtUiTest, WorkPostedFromAnotherThreadRunsLaterOnTheUiThread) {
    // The posted work writes this flag, and the waiting loop below reads it.
    std::atomic<bool> ran{false};
    QThread* ranOn = nullptr;
    std::thread poster([&] {
        ui.post([&] {
            ranOn = QThread::currentThread();
            ran = true;
        });
    });
    poster.join();
    // The poster thread has returned, yet the work has not run, because post only queues it for
    // the user-interface thread.
    EXPECT_FALSE(ran);

    QElapsedTimer waited;
    waited.start();
    // Events are pumped for at most 5000 ms, so work that never arrives fails the test instead of
    // hanging it.
    while (!ran && waited.elapsed() < 5000)
        QApplication::processEvents();
    EXPECT_TRUE(ran);
    // The work ran on the application's thread, not on the thread that posted it.
    EXPECT_EQ(ranOn, QApplication::instance()->thread());
}

TEST_F(QtUiTest, MessageFromAnotherThreadReturnsAtOnceWithoutAWindow) {
    // The top-level widgets are counted before the message, so that any box built by it would show
    // as an extra one.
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
    // The bar is given a range of 10 and a value of 3; the check below reads back the 3.
    window.ShowBar(10, 3);
    ProgressView* view = ui.CurrentProgressView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "增加节点执行进度");
    EXPECT_EQ(view->findChild<QProgressBar*>()->value(), 3);

    // Escape, Return and Enter are the keys that would normally reject or accept a dialog, and
    // they are delivered synchronously.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    view->close();
    // The window is still up after the three keys and the close request.
    EXPECT_TRUE(view->isVisible());

    window.Close();
    // Only Close from code hides the view.
    EXPECT_FALSE(view->isVisible());
}

// What the box that is up when the checks run shows, and where it stands; it is then answered.
struct ShownBox {
    QString text;
    bool activeModal = false;
    bool activeWindow = false;
    QWidget* parent = nullptr;
};

// Arms a one-shot timer that fires once events are processed at least 50 ms later, which is
// normally inside the box's own modal loop. It records the active modal QMessageBox, whether it is
// the active window, and its parent. The caller's ShownBox must outlive the timer, because the
// lambda holds it by reference.
void AnswerShownBoxLater(ShownBox& shown) {
    QTimer::singleShot(50, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // When no message box is the active modal widget, nothing is recorded, and the caller's
        // checks see the defaults.
        if (box == nullptr) return;
        shown.text = box->text();
        shown.activeModal = true;
        shown.activeWindow = QApplication::activeWindow() == box;
        shown.parent = box->parentWidget();
        // Clicking the box's first button ends its modal loop, so the blocking call under test
        // returns.
        box->findChildren<QPushButton*>().front()->click();
    });
}

TEST_F(QtUiTest, ProgressOpenedUnderAQuestionLeavesItOnTopWithTheInput) {
    ShownBox shown;
    // The page asks for the password while its fetch opens the progress window.
    QTimer::singleShot(0, [this, &shown] {
        ui.progressWindow().Open();
        AnswerShownBoxLater(shown);
    });
    // Blocks until the timer armed inside the first one answers the box.
    ui.ask("系统已经被锁定,需要输入密码才可以!");

    EXPECT_EQ(shown.text, "系统已经被锁定,需要输入密码才可以!");
    EXPECT_TRUE(shown.activeModal);
    // The question remains the active window, although the progress window opened after it.
    EXPECT_TRUE(shown.activeWindow);
    ui.progressWindow().Close();
}

TEST_F(QtUiTest, MessageShownDuringProgressOpensOverTheProgressWindow) {
    ui.progressWindow().Open();
    ShownBox shown;
    AnswerShownBoxLater(shown);
    ui.message("节点[3]已经离线");

    EXPECT_TRUE(shown.activeModal);
    EXPECT_TRUE(shown.activeWindow);
    // With progress showing, the message box is parented to the current progress view.
    EXPECT_EQ(shown.parent, ui.CurrentProgressView());
    ui.progressWindow().Close();
}

TEST_F(QtUiTest, StandardDialogsSpeakChinese) {
    QStringList buttons;
    QString lookIn;
    // Collects every button and label text of the file dialog, then rejects it so that
    // saveFileName returns.
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            buttons << button->text();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            lookIn += label->text();
        dialog->reject();
    });
    ui.saveFileName("Text files|*.txt||", "txt", "");

    // On failure, the message lists the button texts that were found.
    EXPECT_TRUE(buttons.contains("取消")) << buttons.join(' ').toStdString();
    EXPECT_FALSE(buttons.contains("Cancel"));
    // The label texts are joined into one string, so no English label text appears anywhere in the
    // dialog.
    EXPECT_FALSE(lookIn.contains("Look in"));
}

}  // namespace

}  // namespace vantaro
