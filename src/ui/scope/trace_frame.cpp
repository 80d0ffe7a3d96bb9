/*
 * Paints a scope's frame from the sampler on each update: a black fill, the grid, each shown
 * channel's trace, and then the cursor line. A resize passes the new size to every channel's
 * chart, which supplies the points the traces are drawn from. Mouse moves and leaving set
 * cursorX_, repaint, and emit CursorMoved with the x or -1. The colours span must cover every
 * channel index the sampler reports.
 */
#include "ui/scope/trace_frame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

#include "scope/scope_sampler.h"

namespace vantaro {

namespace {

const QColor kGridColour(0, 128, 0);
const QColor kCursorColour(255, 255, 255);

}  // namespace

CTraceFrame::CTraceFrame(ScopeSampler& sampler, std::span<const ScopeColour> colours,
                         QWidget* parent)
    : QWidget(parent), sampler_(sampler), colours_(colours) {
    // Mouse tracking delivers moves without a button held, so the cursor follows the pointer.
    setMouseTracking(true);
    // Every pixel is painted; Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTraceFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);

    painter.setPen(QPen(kGridColour, 1, Qt::SolidLine));
    // FirstShown is clamped to 0, so with no channel shown the grid comes from channel 0.
    const CTraceChart& gridChart = sampler_.Chart(std::max(sampler_.FirstShown(), 0));
    for (const ChartLine& line : gridChart.Grid())
        painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);

    QPolygon trace;
    // Channels are painted in order, so a later channel's trace lies over an earlier one.
    for (int channel = 0; channel < sampler_.Channels(); ++channel) {
        if (!sampler_.Shown(channel)) continue;
        trace.clear();
        for (const ChartPoint& point : sampler_.Chart(channel).TracePoints())
            trace << QPoint(point.x, point.y);
        const ScopeColour& colour = colours_[static_cast<size_t>(channel)];
        // A 2-pixel trace drawn as three 1-pixel ones, shifted right and down: the raster
        // engine strokes wider pens as paths, four times slower.
        painter.setPen(QPen(QColor(colour.red, colour.green, colour.blue), 1, Qt::SolidLine));
        painter.drawPolyline(trace);
        // The translations place the three copies at offsets (0,0), (1,0) and (0,1).
        trace.translate(1, 0);
        painter.drawPolyline(trace);
        trace.translate(-1, 1);
        painter.drawPolyline(trace);
    }

    // The cursor is drawn last, over the traces.
    if (cursorX_ < 0) return;
    painter.setPen(QPen(kCursorColour, 1, Qt::SolidLine));
    painter.drawLine(cursorX_, 0, cursorX_, height());
}

void CTraceFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (int channel = 0; channel < sampler_.Channels(); ++channel) {
        // Every channel gets the size, shown or not, so a channel that is shown later already fits
        // the frame.
        sampler_.Chart(channel).SetFrameSize(static_cast<uint32_t>(width()),
                                             static_cast<uint32_t>(height()));
    }
}

void CTraceFrame::mouseMoveEvent(QMouseEvent* event) {
    MoveCursor(event->position().toPoint().x());
}

void CTraceFrame::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // The -1 reaches ScopePicture, which then clears the readout, and Refresh stops redoing it.
    MoveCursor(-1);
}

void CTraceFrame::MoveCursor(int x) {
    cursorX_ = x;
    update();
    emit CursorMoved(x);
}

}  // namespace vantaro
