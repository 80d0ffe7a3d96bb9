#pragma once

#include <QWidget>

#include <span>

#include "scope/scope_sampler.h"

namespace vantaro {

class ScopeSampler;

// The picture of a scope on black: the grid of the first shown channel (channel 0 when none
// is), each shown channel's trace in its colour, and a cursor line under the mouse.
class CTraceFrame : public QWidget {
    Q_OBJECT

  public:
    // colours: one per channel of the sampler.
    CTraceFrame(ScopeSampler& sampler, std::span<const ScopeColour> colours,
                QWidget* parent = nullptr);

    // The cursor's x, or -1 while the mouse is not over the frame.
    int CursorX() const { return cursorX_; }

  signals:
    void CursorMoved(int x);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void MoveCursor(int x);

    ScopeSampler& sampler_;
    std::span<const ScopeColour> colours_;
    int cursorX_ = -1;
};

}  // namespace vantaro
