/*
 * Drives the Qt application from code while its event loop keeps running. WaitUntil and Settle
 * pump events until a condition holds or a time has passed. WithDialogs runs an opening callback
 * and, from a 20 ms timer, hands each newly active modal dialog to the next handler; handlers act
 * on it through Click, Choose and AnswerFileDialog. WatchForStrayDialogs adds a timer for the
 * whole application that ends the run when one modal widget stays active too long. Every failure
 * goes through Fail.
 */
#include "screen_driver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/channel_select_dialog.h"

namespace vantaro {

namespace {

// A handler closes its dialog within seconds; a dialog open this long was not expected.
constexpr int kStrayDialogMs = 30000;
// How long WithDialogs waits, once open() has returned, for every handler to have been given its
// dialog.
constexpr int kDialogWaitMs = 15000;

// Joins the title and each non-empty label text with " | ", so that a failure names the dialog;
// title "A" with labels "x" and "" gives "A | x".
QString DialogTexts(const QWidget& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
    }
    return texts.join(" | ");
}

// Visits every item in pre-order, children included, and returns the first whose column 0 equals
// the name exactly, or null.
QTreeWidgetItem* FindItem(QTreeWidget& tree, const QString& name) {
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
        if ((*it)->text(0) == name) return *it;
    }
    return nullptr;
}

}  // namespace

// Flushes explicitly because std::_Exit runs no destructors or atexit handlers; the exit status is
// 1.
void Fail(const std::string& why) {
    std::fprintf(stderr, "screenshots: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// done() is checked before any event is pumped, so a condition that already holds returns at once;
// each round pumps events for up to 20 ms, then sleeps 5 ms.
void WaitUntil(const char* what, const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) Fail(std::string("timed out waiting for ") + what);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Pumps events for the whole time with no condition; QDeadlineTimer treats a negative ms as never
// expiring.
void Settle(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void WithDialogs(const char* what, const std::function<void()>& open,
                 const std::vector<DialogHandler>& handlers) {
    // The modal widget that was already active, such as the outer dialog when a handler nests
    // WithDialogs, is never handed to a handler.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    // The dialogs handed out so far, in order; its size is the number of handlers already used.
    std::vector<QPointer<QDialog>> handled;
    // A timer of its own: a timer does not fire again while its handler runs, and handlers
    // open dialogs of their own.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == before || handled.size() == handlers.size()) return;
        if (std::find(handled.begin(), handled.end(), dialog) != handled.end()) return;
        // Recorded before Settle and the handler, which both pump events; a tick that sees this
        // dialog again then returns early. The first dialog makes the size 1 and goes to
        // handlers[0].
        handled.emplace_back(dialog);
        // The first paint and the layout come with the next events.
        Settle(150);
        handlers[handled.size() - 1](*dialog);
    });
    // Started before open(), so that a dialog which open() runs in its own nested loop is still
    // seen by ticks fired inside that loop.
    poll.start(20);
    open();
    // Ends once every handler has been given a dialog; on return the timer is destroyed and its
    // ticks stop.
    WaitUntil(
        what, [&] { return handled.size() == handlers.size(); }, kDialogWaitMs);
}

void WithDialog(const char* what, const std::function<void()>& open, const DialogHandler& handle) {
    WithDialogs(what, open, {handle});
}

// findChildren searches all descendants, so a button inside nested layouts or group boxes matches
// too; only the first button with exactly this text is clicked.
void Click(QWidget& widget, const QString& text) {
    for (QPushButton* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    Fail("no button " + text.toStdString() + " in " + DialogTexts(widget).toStdString());
}

// Empties the chosen tree by selecting and removing its first top-level item until none is left.
// It then adds each name, searched anywhere in the offered tree, in the given order.
void Choose(QDialog& dialog, const QStringList& names) {
    auto* select = qobject_cast<CChannelSelectDlg*>(&dialog);
    if (select == nullptr) Fail("not a selection dialog: " + DialogTexts(dialog).toStdString());
    while (select->ChosenTree()->topLevelItemCount() > 0) {
        select->ChosenTree()->setCurrentItem(select->ChosenTree()->topLevelItem(0));
        select->RemoveSelected();
    }
    for (const QString& name : names) {
        QTreeWidgetItem* item = FindItem(*select->OfferedTree(), name);
        if (item == nullptr) Fail("nothing to choose named " + name.toStdString());
        select->OfferedTree()->setCurrentItem(item);
        select->AddSelected();
    }
}

void AnswerFileDialog(QDialog& dialog, const std::string& path) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    // Qt's own (non-native) file dialog names its file name field "fileNameEdit".
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (files == nullptr || name == nullptr)
        Fail("not a file dialog: " + DialogTexts(dialog).toStdString());
    // Typed, as a person does: the dialog's own choice of a file it has not listed yet.
    const QFileInfo file(QString::fromStdString(path));
    files->setDirectory(file.absolutePath());
    name->setText(file.fileName());
    // If the dialog is still visible after accept(), it has turned the path down.
    dialog.accept();
    if (dialog.isVisible()) Fail("the file dialog refused " + path);
}

// The two statics are shared by every tick. Each 500 ms tick restarts the 30 s deadline whenever
// the active modal widget changes, including to none. So only one modal widget kept active through
// the whole deadline fails the run. The timer's parent is qApp.
void WatchForStrayDialogs() {
    static QPointer<QWidget> seen;
    static QDeadlineTimer since;
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != seen) {
            seen = modal;
            since = QDeadlineTimer(kStrayDialogMs);
        } else if (modal != nullptr && since.hasExpired()) {
            Fail("a dialog nobody answers: " + DialogTexts(*modal).toStdString());
        }
    });
    watch->start(500);
}

}  // namespace vantaro
