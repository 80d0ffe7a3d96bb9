/*
 * Builds the terminal scope dialog around the shared ScopePicture: a column of row names beside
 * the frame, the time base, and buttons that pass each action to the TerminalScope and then call
 * Refresh. Refresh reads the row names and the time base back from the scope and repaints the
 * picture. A one-second timer lets the scope decide whether the dialog closes. There are no
 * per-row values to update.
 */
#include "ui/scope/terminal_scope_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/scope/scope_picture.h"
#include "ui/scope/trace_frame.h"

namespace vantaro {

namespace {}  // namespace

CTerminalScopeDlg::CTerminalScopeDlg(TerminalScope& scope, Ui& ui, QWidget* parent)
    : QDialog(parent),
      scope_(scope),
      ui_(ui),
      picture_(new ScopePicture(
          scope.Sampler(), kTerminalColours,
          [&scope](ScrollAction action, int32_t thumb) { scope.OnScroll(action, thumb); },
          [&scope](int x) { return scope.Readout(x); }, *this)),
      timeBase_(new QComboBox(this)) {
    setWindowTitle("端子状态示波器");

    // Each name spreads over its row's share of the frame's height.
    auto* names = new QVBoxLayout;
    for (int row = 0; row < TerminalScope::kChannels; ++row) {
        names_[row] = new QLabel(this);
        const ScopeColour& colour = kTerminalColours[row];
        QPalette palette = names_[row]->palette();
        palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
        names_[row]->setPalette(palette);
        // With stretch 1 on every label, the kChannels rows take equal heights beside the frame.
        names->addWidget(names_[row], 1);
    }
    // The frame and the names share grid row 0, so the names follow the frame's height. The bar
    // sits under the frame only, and the readout spans both columns.
    auto* picture = new QGridLayout;
    picture->addWidget(picture_->Frame(), 0, 0);
    picture->addLayout(names, 0, 1);
    picture->addWidget(picture_->Bar(), 1, 0);
    picture->addWidget(picture_->ReadoutLabel(), 2, 0, 1, 2);
    // All the spare space goes to the frame's row and column.
    picture->setRowStretch(0, 1);
    picture->setColumnStretch(0, 1);

    for (const char* text : kTimeBaseTexts)
        timeBase_->addItem(text);
    // activated is not emitted by Refresh's setCurrentIndex, so refreshing does not call
    // OnTimeBase again.
    connect(timeBase_, &QComboBox::activated, this, [this](int index) {
        scope_.OnTimeBase(index);
        Refresh();
    });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(new QLabel("时间刻度", this));
    buttons->addWidget(timeBase_);
    buttons->addWidget(ScopeButton(*this, "通道选择", [this] {
        scope_.OnChooseChannels();
        Refresh();
    }));
    buttons->addWidget(ScopeButton(*this, "启动", [this] {
        scope_.OnStart();
        Refresh();
    }));
    // "暂停" stops sampling through the same OnStop as the analog dialog's stop button.
    buttons->addWidget(ScopeButton(*this, "暂停", [this] {
        scope_.OnStop();
        Refresh();
    }));
    buttons->addWidget(ScopeButton(*this, "导出数据", [this] { scope_.OnExport(); }));
    buttons->addWidget(ScopeButton(*this, "保存图片", [this] { picture_->SaveImage(ui_); }));
    buttons->addStretch();
    // The dialog closes only when OnClose agrees. accept bypasses the reject override, so
    // OnDismiss is not called.
    buttons->addWidget(ScopeButton(*this, "关闭", [this] {
        if (scope_.OnClose()) accept();
    }));

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(picture, 1);
    layout->addLayout(buttons);

    // The timer is the dialog's child and stops with it.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CTerminalScopeDlg::OnTimer);
    timer->start(kScopeTimerMs);
    Refresh();
}

void CTerminalScopeDlg::Refresh() {
    for (int row = 0; row < TerminalScope::kChannels; ++row)
        names_[row]->setText(QString::fromStdString(scope_.ChannelName(row)));
    timeBase_->setCurrentIndex(scope_.TimeBaseIndex());
    picture_->Refresh();
}

void CTerminalScopeDlg::OnTimer() {
    // The drive is gone: stopped, the dialog closes; sampling, it stops and its history stays
    // in view from the oldest sample.
    if (scope_.OnTimer()) {
        // This is the base class's reject, so OnDismiss is not called on this path.
        QDialog::reject();
    } else {
        picture_->Refresh();
    }
}

// The scope is told first, and then the base class ends exec with Rejected.
void CTerminalScopeDlg::reject() {
    scope_.OnDismiss();
    QDialog::reject();
}

}  // namespace vantaro
