#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <span>

#include "scope/scope_sampler.h"

class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;

namespace vantaro {

class CTraceFrame;
class Ui;

// How often an open scope shows its latest values and looks for its drive.
inline constexpr int kScopeTimerMs = 1000;

// A button of a scope dialog that runs action; Enter in an edit never presses it.
QPushButton* ScopeButton(QWidget& dialog, const char* text, std::function<void()> action);

// "采样 12  时间 2400 ms  通道1 12.5 ...": the shown channels' values; "" without a sample.
QString ReadoutText(const ScopeReadout& readout);

// What both scope dialogs show of their sampler: the trace frame, the scroll bar under it that
// moves the shown channels together, and the cursor's readout. The widgets are the dialog's
// children, for it to lay out; they repaint after each cycle of samples.
class ScopePicture : public QObject {
  public:
    using Scroller = std::function<void(ScrollAction action, int32_t thumb)>;
    using Readout = std::function<ScopeReadout(int x)>;

    // scroll and readout: the scope's own.
    ScopePicture(ScopeSampler& sampler, std::span<const ScopeColour> colours, Scroller scroll,
                 Readout readout, QWidget& dialog);

    CTraceFrame* Frame() const { return frame_; }
    QScrollBar* Bar() const { return bar_; }
    QLabel* ReadoutLabel() const { return readout_; }

    // The frame repaints, and the scroll bar and readout follow the charts.
    void Refresh();
    // "保存图片": the frame as a PNG file chosen through the Ui.
    void SaveImage(Ui& ui);

  private:
    void OnBarAction(int action);
    void ShowReadout(int x);

    ScopeSampler& sampler_;
    Scroller scroll_;
    Readout readoutOf_;
    CTraceFrame* frame_;
    QScrollBar* bar_;
    QLabel* readout_;
};

}  // namespace vantaro
