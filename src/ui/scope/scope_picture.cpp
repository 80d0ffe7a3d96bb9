/*
 * Builds the picture both scope dialogs share and keeps its three widgets in step with a
 * ScopeSampler. Scroll-bar single steps and thumb releases go to the scope's scroller, and cursor
 * moves go to its readout. Every change ends in Refresh, which repaints the frame and sets the
 * bar's range and position from the sampler. The sampler also calls Refresh through a listener
 * after each cycle of samples. The free functions format a readout and make the dialogs' buttons.
 */
#include "ui/scope/scope_picture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <optional>
#include <string>

#include "base/ui.h"
#include "ui/scope/trace_frame.h"

namespace vantaro {

namespace {

// The frame's size in dialog units: a quarter of the font's average character width across,
// an eighth of its height down.
constexpr int kFrameWidthUnits = 286;
constexpr int kFrameHeightUnits = 221;

}  // namespace

QString ReadoutText(const ScopeReadout& readout) {
    // A negative sample means nothing is under the cursor and gives an empty label. A negative
    // time is left out, and so is any channel whose value is empty.
    if (readout.sample < 0) return {};
    QString text = QString("采样 %1").arg(readout.sample);
    if (readout.timeMs >= 0) text += QString("  时间 %1 ms").arg(readout.timeMs);
    // Channel numbers are one-based. For sample 12, time 2400 and values {"12.5", "", "3"} the
    // text is "采样 12  时间 2400 ms  通道1 12.5  通道3 3".
    for (size_t channel = 0; channel < readout.values.size(); ++channel) {
        if (readout.values[channel].empty()) continue;
        text += QString("  通道%1 %2")
                    .arg(channel + 1)
                    .arg(QString::fromStdString(readout.values[channel]));
    }
    return text;
}

QPushButton* ScopeButton(QWidget& dialog, const char* text, std::function<void()> action) {
    auto* button = new QPushButton(text, &dialog);
    // With autoDefault off, Enter in a line edit does not press this button.
    button->setAutoDefault(false);
    // The dialog is the connection's context, so the action is dropped when the dialog is deleted.
    QObject::connect(button, &QPushButton::clicked, &dialog, std::move(action));
    return button;
}

ScopePicture::ScopePicture(ScopeSampler& sampler, std::span<const ScopeColour> colours,
                           Scroller scroll, Readout readout, QWidget& dialog)
    : QObject(&dialog),
      sampler_(sampler),
      scroll_(std::move(scroll)),
      readoutOf_(std::move(readout)),
      frame_(new CTraceFrame(sampler, colours, &dialog)),
      bar_(new QScrollBar(Qt::Horizontal, &dialog)),
      readout_(new QLabel(&dialog)) {
    const QFontMetrics metrics = dialog.fontMetrics();
    // With an average character width of 8 and a height of 16, the minimum is 286*8/4 = 572 by
    // 221*16/8 = 442 pixels.
    frame_->setMinimumSize(kFrameWidthUnits * metrics.averageCharWidth() / 4,
                           kFrameHeightUnits * metrics.height() / 8);
    bar_->setSingleStep(kScrollStep);
    // In a QScrollBar the page step also sets the thumb's length, so the thumb stands for one
    // screen of samples.
    bar_->setPageStep(kScopeSamplesPerScreen);
    connect(bar_, &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(action); });
    // A dragged thumb scrolls the scope only on release, passing the bar's value as the thumb
    // position.
    connect(bar_, &QAbstractSlider::sliderReleased, this, [this] {
        scroll_(ScrollAction::Thumb, bar_->value());
        Refresh();
    });
    connect(frame_, &CTraceFrame::CursorMoved, this, [this](int x) { ShowReadout(x); });
    // The sampler outlives the dialog and keeps its listener.
    sampler_.ListenRepaint([picture = QPointer<ScopePicture>(this)] {
        if (picture) picture->Refresh();
    });
    Refresh();
}

void ScopePicture::Refresh() {
    frame_->update();
    // A thumb being dragged stays under the mouse until it is released.
    if (!bar_->isSliderDown()) {
        const ScrollRange range = sampler_.BarRange();
        bar_->setRange(0, range.maximum);
        bar_->setValue(range.position);
    }
    // A cursor that is still over the frame has its readout redone, because the charts under it
    // may have scrolled or taken new samples.
    if (frame_->CursorX() >= 0) ShowReadout(frame_->CursorX());
}

void ScopePicture::SaveImage(Ui& ui) {
    // A cancelled file choice saves nothing.
    const std::optional<std::string> path = ui.saveFileName("PNG图片(*.png)|*.png||", "png", "");
    if (!path) return;
    // grab renders only the frame widget, without the scroll bar or readout. A failed write is
    // reported through the Ui.
    if (!frame_->grab().save(QString::fromStdString(*path), "PNG"))
        ui.message("保存图片失败: " + *path);
}

void ScopePicture::OnBarAction(int action) {
    // Only single steps are passed to the scope. A drag reaches it through sliderReleased instead.
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            scroll_(ScrollAction::LineLeft, 0);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            scroll_(ScrollAction::LineRight, 0);
            break;
        default:
            break;
    }
    // The bar shows where the charts are, not where the action alone would put it; a dragged
    // thumb scrolls where it is released.
    Refresh();
}

void ScopePicture::ShowReadout(int x) {
    readout_->setText(x < 0 ? QString() : ReadoutText(readoutOf_(x)));
}

}  // namespace vantaro
