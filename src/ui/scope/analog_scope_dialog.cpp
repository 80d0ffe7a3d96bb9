/*
 * Builds the analog scope dialog and keeps its controls in step with an AnalogScope. Each
 * control's handler passes the user's choice to the scope and then calls Refresh, which reads
 * every channel's name, latest value, scale and offset, and the time base, back from the scope and
 * repaints the shared ScopePicture. A one-second timer updates only the latest values and leaves
 * it to the scope whether the dialog closes. The picture is made in the initializer so the layout
 * can place its widgets, and the channel and run-setting controls must all exist before the first
 * Refresh at the end of the constructor.
 */
#include "ui/scope/analog_scope_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/scope/scope_picture.h"
#include "ui/scope/trace_frame.h"

namespace vantaro {

namespace {

// One group title per channel, indexed by channel number. The array length is
// AnalogScope::kChannels, so BuildChannel can take any channel from the constructor's loop.
constexpr const char* kChannelTitles[AnalogScope::kChannels] = {
    "通道1(红色)", "通道2(绿色)", "通道3(蓝色)", "通道4(黄色)", "通道5(粉色)"};

}  // namespace

// The picture gets the dialog as its QObject parent, so the dialog deletes it. Its two lambdas
// hold the scope by reference and reach its scrolling and cursor readout.
CAnalogScopeDlg::CAnalogScopeDlg(AnalogScope& scope, Ui& ui, QWidget* parent)
    : QDialog(parent),
      scope_(scope),
      ui_(ui),
      picture_(new ScopePicture(
          scope.Sampler(), kAnalogColours,
          [&scope](ScrollAction action, int32_t thumb) { scope.OnScroll(action, thumb); },
          [&scope](int x) { return scope.Readout(x); }, *this)) {
    setWindowTitle("模拟量示波器");

    // Left column: the frame takes all the spare height (stretch 1), with the scroll bar and the
    // readout line under it.
    auto* picture = new QVBoxLayout;
    picture->addWidget(picture_->Frame(), 1);
    picture->addWidget(picture_->Bar());
    picture->addWidget(picture_->ReadoutLabel());

    auto* channels = new QVBoxLayout;
    // BuildChannel also fills channels_[channel], and Refresh relies on every entry being set
    // here.
    for (int channel = 0; channel < AnalogScope::kChannels; ++channel)
        channels->addWidget(BuildChannel(channel));
    channels->addStretch();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BuildRunSettings());
    // Exporting and saving the picture change no shown state, so no Refresh follows them.
    buttons->addWidget(ScopeButton(*this, "导出数据", [this] { scope_.OnExport(); }));
    buttons->addWidget(ScopeButton(*this, "保存图片", [this] { picture_->SaveImage(ui_); }));
    buttons->addStretch();
    // The dialog closes only when the scope's OnClose agrees. It uses accept, not reject, so
    // OnDismiss is not called on this path.
    buttons->addWidget(ScopeButton(*this, "关闭 ", [this] {
        if (scope_.OnClose()) accept();
    }));

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(picture, 1);
    layout->addLayout(channels);
    layout->addLayout(buttons);

    // The timer is the dialog's child and stops with it.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CAnalogScopeDlg::OnTimer);
    timer->start(kScopeTimerMs);
    Refresh();
}

// One channel's group: a name label in the channel's colour over a read-only value edit, then the
// scale list and offset edit side by side. The label's colour comes from kAnalogColours, the table
// the picture draws that channel's trace with, so a name matches its trace.
QWidget* CAnalogScopeDlg::BuildChannel(int channel) {
    auto* group = new QGroupBox(kChannelTitles[channel], this);
    ChannelControls& controls = channels_[channel];
    controls.name = new QLabel(group);
    const ScopeColour& colour = kAnalogColours[channel];
    QPalette palette = controls.name->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
    controls.name->setPalette(palette);

    controls.value = new QLineEdit(group);
    controls.value->setReadOnly(true);
    controls.scale = new QComboBox(group);
    for (const char* text : kScaleTexts)
        controls.scale->addItem(text);
    // QComboBox emits activated only on a user's choice, not on Refresh's setCurrentIndex, so
    // refreshing never calls back into OnScale.
    connect(controls.scale, &QComboBox::activated, this, [this, channel](int index) {
        scope_.OnScale(channel, index);
        Refresh();
    });
    controls.offset = new QLineEdit(group);
    // textEdited, unlike textChanged, is not emitted by setText, so neither Refresh nor the
    // correction below re-enters this handler.
    connect(controls.offset, &QLineEdit::textEdited, this, [this, channel](const QString& text) {
        // The edit shows what the scope kept of the typing.
        const QString kept =
            QString::fromStdString(scope_.OnOffsetText(channel, text.toStdString()));
        // The text is set back only when the scope changed it, because setText moves the caret to
        // the end of the line.
        if (kept != text) channels_[channel].offset->setText(kept);
        // Only the picture refreshes, not the whole dialog, so Refresh does not overwrite the
        // offset edit while it is being typed in.
        picture_->Refresh();
    });

    auto* layout = new QGridLayout(group);
    layout->addWidget(controls.name, 0, 0, 1, 2);
    layout->addWidget(controls.value, 1, 0, 1, 2);
    layout->addWidget(controls.scale, 2, 0);
    layout->addWidget(controls.offset, 2, 1);
    return group;
}

// The time base list and the channel choice, start and stop buttons. Each passes its action to the
// scope and then shows the scope's new state.
QWidget* CAnalogScopeDlg::BuildRunSettings() {
    auto* group = new QGroupBox("运行设置", this);
    timeBase_ = new QComboBox(group);
    for (const char* text : kTimeBaseTexts)
        timeBase_->addItem(text);
    connect(timeBase_, &QComboBox::activated, this, [this](int index) {
        scope_.OnTimeBase(index);
        Refresh();
    });
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel("时间刻度", group));
    layout->addWidget(timeBase_);
    layout->addWidget(ScopeButton(*this, "通道选择", [this] {
        scope_.OnChooseChannels();
        Refresh();
    }));
    layout->addWidget(ScopeButton(*this, "启动", [this] {
        scope_.OnStart();
        Refresh();
    }));
    layout->addWidget(ScopeButton(*this, "停止", [this] {
        scope_.OnStop();
        Refresh();
    }));
    return group;
}

// Every shown value is pulled from the scope. Any change made through the scope's handlers needs
// this call to become visible.
void CAnalogScopeDlg::Refresh() {
    for (int channel = 0; channel < AnalogScope::kChannels; ++channel) {
        const ChannelControls& controls = channels_[channel];
        controls.name->setText(QString::fromStdString(scope_.ChannelName(channel)));
        controls.value->setText(QString::fromStdString(scope_.LatestValueText(channel)));
        controls.scale->setCurrentIndex(scope_.ScaleIndex(channel));
        controls.offset->setText(QString::fromStdString(scope_.OffsetText(channel)));
    }
    timeBase_->setCurrentIndex(scope_.TimeBaseIndex());
    picture_->Refresh();
}

// The value edits update on every tick, whatever the scope then decides.
void CAnalogScopeDlg::OnTimer() {
    for (int channel = 0; channel < AnalogScope::kChannels; ++channel) {
        channels_[channel].value->setText(QString::fromStdString(scope_.LatestValueText(channel)));
    }
    // The drive is gone: stopped, the dialog closes; sampling, it stops and its history stays
    // in view from the oldest sample.
    if (scope_.OnTimer()) {
        // This is QDialog::reject, not this class's override, so the scope's OnDismiss is not
        // called; the scope's own OnTimer made the decision.
        QDialog::reject();
    } else {
        picture_->Refresh();
    }
}

// The scope hears of the dismissal first, and then the base class closes the dialog and ends its
// exec with Rejected.
void CAnalogScopeDlg::reject() {
    scope_.OnDismiss();
    QDialog::reject();
}

}  // namespace vantaro
