/*
 * Maps samples to frame pixels and keeps one channel's history. ChartX, ChartY and GridLines are
 * pure functions of a ChartScale. CTraceChart holds its scale, ring, count, start and scroll under
 * one mutex, and calls those functions while holding it. Attach sets the scale and capacity and
 * empties the history. AddSample appends on the communication thread and keeps the newest sample
 * on screen. Readers index samples from the oldest through start_.
 */
#include "scope/trace_chart.h"

#include <algorithm>

namespace vantaro {

int ChartX(const ChartScale& scale, int32_t i) {
    if (scale.samplesPerScreen == 0 || i < 0 || static_cast<uint32_t>(i) > scale.samplesPerScreen)
        return -1;
    // Width 400 and 200 samples per screen put i = 50 at x = 100, and i = 200 at the right edge,
    // 400.
    return static_cast<int>(scale.width * static_cast<uint32_t>(i) / scale.samplesPerScreen);
}

int ChartY(const ChartScale& scale, int32_t value) {
    if (scale.fullScale == 0) return static_cast<int>(scale.height);
    // A signed quantity below the offset would wrap to the top in unsigned arithmetic; it
    // belongs at the bottom.
    const int64_t sum = static_cast<int64_t>(scale.offset) + value;
    if (sum <= 0) return static_cast<int>(scale.height);
    const uint64_t clamped =
        static_cast<uint64_t>(sum) > scale.fullScale ? scale.fullScale : static_cast<uint64_t>(sum);
    // With height 340, full scale 34, offset 32 and value 1, the sum is 33, so y = 340 − 330 = 10.
    return static_cast<int>(scale.height - clamped * scale.height / scale.fullScale);
}

std::vector<ChartLine> GridLines(const ChartScale& scale, int32_t scroll) {
    std::vector<ChartLine> lines;
    if (scale.divisions == 0 || scale.samplesPerScreen == 0) return lines;
    const int width = static_cast<int>(scale.width);
    const int height = static_cast<int>(scale.height);
    for (uint32_t k = 1; k < scale.divisions; ++k) {
        // Only the inner lines are drawn: k runs from 1 to divisions − 1, so neither edge gets a
        // line.
        const int y = static_cast<int>(k * scale.height / scale.divisions);
        lines.push_back({{0, y}, {width, y}});
    }
    const auto step = static_cast<int32_t>(scale.samplesPerScreen / scale.divisions);
    if (step == 0) return lines;
    const int32_t end = scroll + static_cast<int32_t>(scale.samplesPerScreen);
    // The first line is the next multiple of step above scroll. With step 200/17 = 11 and scroll
    // 25, it is index 33, drawn at screen index 8. A scroll on a multiple puts no line at the left
    // edge.
    for (int32_t index = scroll - scroll % step + step; index < end; index += step) {
        const int x = ChartX(scale, index - scroll);
        lines.push_back({{x, 0}, {x, height}});
    }
    return lines;
}

bool CTraceChart::Attach(uint32_t samplesPerScreen, uint32_t fullScale, uint32_t divisions,
                         uint32_t offset, int32_t capacity) {
    if (samplesPerScreen == 0 || fullScale == 0 || divisions == 0 || capacity < 0 ||
        capacity > kTraceCapacity) {
        return false;
    }
    {
        std::lock_guard guard(lock_);
        scale_.samplesPerScreen = samplesPerScreen;
        scale_.fullScale = fullScale;
        scale_.divisions = divisions;
        scale_.offset = offset;
        capacity_ = capacity;
        // The ring arithmetic is modulo 64000 whatever the capacity.
        if (buffer_.empty()) buffer_.assign(kTraceCapacity, 0);
    }
    // Reset takes lock_ itself, so it must run after the guard above has released the
    // non-recursive mutex.
    Reset();
    return true;
}

void CTraceChart::SetFrameSize(uint32_t width, uint32_t height) {
    std::lock_guard guard(lock_);
    scale_.width = width;
    scale_.height = height;
}

void CTraceChart::Reset() {
    std::lock_guard guard(lock_);
    std::fill(buffer_.begin(), buffer_.begin() + count_, 0);
    start_ = 0;
    count_ = 0;
    scroll_ = 0;
}

void CTraceChart::AddSample(int32_t value) {
    std::lock_guard guard(lock_);
    if (count_ < capacity_) {
        buffer_[(start_ + count_) % kTraceCapacity] = value;
        ++count_;
        const auto perScreen = static_cast<int32_t>(scale_.samplesPerScreen);
        // The newest sample is the last one shown.
        scroll_ = count_ > perScreen ? count_ - perScreen - 1 : 0;
        return;
    }
    // With capacity 0, samples are dropped.
    if (capacity_ == 0) return;
    // Full: the oldest goes and the picture moves on by one sample.
    buffer_[start_] = value;
    start_ = (start_ + 1) % kTraceCapacity;
}

void CTraceChart::SetFullScale(uint32_t fullScale) {
    if (fullScale == 0) return;
    std::lock_guard guard(lock_);
    scale_.fullScale = fullScale;
}

void CTraceChart::SetOffset(uint32_t offset) {
    std::lock_guard guard(lock_);
    scale_.offset = offset;
}

bool CTraceChart::ScrollTo(int32_t position) {
    std::lock_guard guard(lock_);
    // The bound matches GetScrollRange's maximum: with 250 samples and 200 per screen, 0 to 49 is
    // accepted.
    if (position < 0 || position > count_ - static_cast<int32_t>(scale_.samplesPerScreen) - 1)
        return false;
    scroll_ = position;
    return true;
}

void CTraceChart::ScrollToClamped(int32_t position) {
    std::lock_guard guard(lock_);
    if (count_ <= 0) return;
    // Positions past ScrollTo's bound are allowed here: with 10 samples, position 20 becomes 9.
    scroll_ = position < 0 ? 0 : position >= count_ ? count_ - 1 : position;
}

ScrollRange CTraceChart::GetScrollRange() const {
    std::lock_guard guard(lock_);
    const int32_t n = count_ - static_cast<int32_t>(scale_.samplesPerScreen);
    // When the history fits on one screen the range is 0..0. A scroll set past the maximum by
    // ScrollToClamped reports the maximum.
    const int32_t maximum = n > 0 ? n - 1 : 0;
    return {maximum, scroll_ <= maximum ? scroll_ : maximum};
}

int32_t CTraceChart::SampleLocked(int32_t i) const {
    // kNoSample is above kMaxSampleValue, so IsSample rejects it and traces stop there.
    if (i < 0 || i >= count_) return kNoSample;
    return buffer_[(start_ + i) % kTraceCapacity];
}

int32_t CTraceChart::GetSample(int32_t i) const {
    std::lock_guard guard(lock_);
    return SampleLocked(i);
}

int32_t CTraceChart::Count() const {
    std::lock_guard guard(lock_);
    return count_;
}

int32_t CTraceChart::Scroll() const {
    std::lock_guard guard(lock_);
    return scroll_;
}

ChartScale CTraceChart::Scale() const {
    std::lock_guard guard(lock_);
    return scale_;
}

std::vector<ChartPoint> CTraceChart::TracePoints() const {
    std::lock_guard guard(lock_);
    std::vector<ChartPoint> points;
    if (scale_.samplesPerScreen == 0 || scale_.fullScale == 0 || scale_.width == 0 ||
        scale_.height == 0) {
        return points;
    }
    // Up to samplesPerScreen + 1 points, so the trace spans x = 0 through x = width.
    for (int32_t i = 0; i <= static_cast<int32_t>(scale_.samplesPerScreen); ++i) {
        const int32_t value = SampleLocked(scroll_ + i);
        if (!IsSample(value)) break;
        points.push_back({ChartX(scale_, i), ChartY(scale_, value)});
    }
    return points;
}

std::vector<ChartLine> CTraceChart::Grid() const {
    std::lock_guard guard(lock_);
    return GridLines(scale_, scroll_);
}

}  // namespace vantaro
