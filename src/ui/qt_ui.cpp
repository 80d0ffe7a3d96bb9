/*
 * Implements the program's user-interface calls with Qt widgets: messages, questions and status
 * text, the parameter value editors, the password, node range and channel dialogs, file choosers,
 * and the progress window. Every dialog gets its parent from DialogParent, so while the progress
 * window is visible, dialogs open on top of it. Messages and status from other threads are queued
 * with post to the thread that owns receiver_; questions cannot wait there and are declined. QtUi
 * is its own ProgressWindow: it creates the ProgressView on first use, forwards calls to it and
 * deletes it in its destructor.
 */
#include "ui/qt_ui.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>

#include "base/channel_selection.h"
#include "ui/channel_select_dialog.h"
#include "ui/dialog_buttons.h"
#include "ui/node_range_dialog.h"
#include "ui/params/password_dialog.h"
#include "ui/params/value_editor_dialogs.h"

namespace vantaro {

namespace {

constexpr const char* kMessageCaption = "Vantaro";
// Long enough to be read after a look away from the screen.
constexpr int kStatusShownMs = 30000;

bool ShowBox(QWidget* parent, const std::string& text, bool withCancel) {
    return ShowWarning(parent, kMessageCaption, QString::fromStdString(text), withCancel);
}

// "Text files|*.txt;*.log||" as Qt writes it: "Text files (*.txt *.log)". A description that
// already ends with its patterns in brackets ("KRX通用型(*.krxg)") is taken as it is.
QString QtFilter(const std::string& filter) {
    // SkipEmptyParts drops the blanks that the closing "||" leaves, so parts alternate description
    // and patterns.
    const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    // A description with no patterns after it, as the last of an odd count, is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = "(" + QString(parts[i + 1]).replace(';', ' ') + ")";
        filters << (parts[i].endsWith(patterns) ? parts[i] : parts[i] + " " + patterns);
    }
    // Qt separates filters with ";;".
    return filters.join(";;");
}

}  // namespace

QtUi::QtUi() = default;

QtUi::~QtUi() {
    delete progress_;
}

void QtUi::SetParentWidget(QWidget* parent) {
    parent_ = parent;
}

QWidget* QtUi::DialogParent() const {
    // A modal dialog parented to the visible progress window stays above it.
    if (progress_ && progress_->isVisible()) return progress_;
    return parent_;
}

bool QtUi::OnUiThread() const {
    // The thread that owns receiver_ is taken as the user-interface thread.
    return QThread::currentThread() == receiver_.thread();
}

void QtUi::message(const std::string& text) {
    // A failed reconfiguration reports from the communication thread, which must not wait
    // for the person: the box opens later on the user-interface thread.
    if (!OnUiThread()) {
        // this is captured as a pointer, so QtUi must outlive the queued call.
        post([this, text] { message(text); });
        return;
    }
    ShowBox(DialogParent(), text, false);
}

void QtUi::status(const std::string& text) {
    if (!OnUiThread()) {
        post([this, text] { status(text); });
        return;
    }
    // parent_ gives null when it is not a QMainWindow or has been destroyed, and then nothing is
    // shown.
    if (auto* window = qobject_cast<QMainWindow*>(parent_.data()))
        window->statusBar()->showMessage(QString::fromStdString(text), kStatusShownMs);
}

bool QtUi::ask(const std::string& text) {
    // No thread but the user-interface thread can wait for an answer: elsewhere the question
    // is shown as a message and declined.
    if (!OnUiThread()) {
        message(text);
        return false;
    }
    return ShowBox(DialogParent(), text, true);
}

void QtUi::post(std::function<void()> fn) {
    // Queued, so fn runs later from receiver_'s event loop, even when post is called on that
    // thread.
    QMetaObject::invokeMethod(&receiver_, std::move(fn), Qt::QueuedConnection);
}

std::optional<uint16_t> QtUi::askPassword() {
    CPasswordDlg dialog(DialogParent());
    // The password is read only from an accepted dialog.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Password();
}

bool QtUi::editEnum(ParamEditRecord& record) {
    CEditEnumDlg dialog(record, DialogParent());
    // The editor writes into record only on OK, so a cancel leaves it unchanged.
    return dialog.exec() == QDialog::Accepted;
}

bool QtUi::editDecimal(ParamEditRecord& record) {
    CEditDecDlg dialog(record, DialogParent());
    return dialog.exec() == QDialog::Accepted;
}

bool QtUi::editHex(ParamEditRecord& record) {
    CEditHexDlg dialog(record, DialogParent());
    return dialog.exec() == QDialog::Accepted;
}

bool QtUi::editFraction(ParamEditRecord& record) {
    CEditFloatDlg dialog(record, DialogParent());
    return dialog.exec() == QDialog::Accepted;
}

bool QtUi::askNodeRange(NodeRange& range) {
    NodeRangeDialog dialog(DialogParent());
    if (dialog.exec() != QDialog::Accepted) return false;
    // range is written only when the dialog was accepted.
    range = dialog.Range();
    return true;
}

bool QtUi::selectChannels(ChannelSelection& selection) {
    CChannelSelectDlg dialog(selection, *this, DialogParent());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> QtUi::openFileName(const std::string& filter) {
    QFileDialog dialog(DialogParent(), QString(), QString(), QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancel or an empty selection gives no file name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtUi::saveFileName(const std::string& filter,
                                              const std::string& defaultExtension,
                                              const std::string& startPath) {
    QFileDialog dialog(DialogParent(), QString(), QString::fromStdString(startPath),
                       QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added when the chosen name has none.
    dialog.setDefaultSuffix(QString::fromStdString(defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

ProgressWindow& QtUi::progressWindow() {
    return *this;
}

ProgressView& QtUi::View() {
    // Created on first use as a child of parent_.
    if (!progress_) progress_ = new ProgressView(parent_);
    return *progress_;
}

void QtUi::Open() {
    View().Open();
}

void QtUi::Close() {
    // Close creates no window when none exists yet.
    if (progress_) progress_->Close();
}

void QtUi::ShowTitle(const std::string& title) {
    View().ShowTitle(title);
}

void QtUi::ShowText(const std::string& text) {
    View().ShowText(text);
}

void QtUi::ShowBar(int range, int position) {
    View().ShowBar(range, position);
}

}  // namespace vantaro
