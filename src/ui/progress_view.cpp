/*
 * A modeless progress dialog with a sunken text label and a progress bar that starts as a busy
 * indicator. Its title bar is built without the usual buttons, and the Enter, Escape and close
 * paths are all swallowed, so only Close hides it. Open keeps any modal dialog that is already
 * showing above it and active.
 */
#include "ui/progress_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vantaro {

ProgressView::ProgressView(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      text_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
    setModal(false);
    text_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text_->setMinimumWidth(440);
    bar_->setTextVisible(false);
    // A 0..0 range shows a busy indicator until ShowBar sets a real range.
    bar_->setRange(0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
}

void ProgressView::Open() {
    show();
    // A question or message opened before keeps the input, and stays above this window.
    QWidget* modal = QApplication::activeModalWidget();
    // A modal dialog that is already open is raised and activated instead, so it keeps the input.
    if (modal != nullptr && modal != this) {
        modal->raise();
        modal->activateWindow();
        return;
    }
    raise();
}

void ProgressView::Close() {
    hide();
}

void ProgressView::ShowTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void ProgressView::ShowText(const std::string& text) {
    text_->setText(QString::fromStdString(text));
}

void ProgressView::ShowBar(int range, int position) {
    // A range of 0 would make the bar a busy indicator; the protocol means an empty bar.
    bar_->setRange(0, range > 0 ? range : 1);
    // A range of 0 becomes 0..1 with value 0, an empty bar; range 100 with position 40 fills 40
    // percent.
    bar_->setValue(range > 0 ? position : 0);
}

void ProgressView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Accepting the event stops QDialog's default handling: closing on Escape and pressing
            // the default button on Enter.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void ProgressView::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open.
    event->ignore();
}

}  // namespace vantaro
