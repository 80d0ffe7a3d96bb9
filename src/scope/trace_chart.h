#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace vantaro {

inline constexpr int32_t kTraceCapacity = 64000;
// What GetSample gives where there is no sample; any value above 65535 ends a trace.
inline constexpr int32_t kNoSample = 655350;
inline constexpr int32_t kMaxSampleValue = 65535;
// False for the no-sample mark, which is never shown, drawn or exported as a value.
inline constexpr bool IsSample(int32_t value) {
    return value <= kMaxSampleValue;
}

struct ChartPoint {
    int x;
    int y;
    bool operator==(const ChartPoint&) const = default;
};

struct ChartLine {
    ChartPoint from;
    ChartPoint to;
    bool operator==(const ChartLine&) const = default;
};

// The scroll bar as the chart wants it: its range and where its thumb is.
struct ScrollRange {
    int32_t maximum;  // the range is 0..maximum
    int32_t position;
    bool operator==(const ScrollRange&) const = default;
};

// What a chart draws with: the frame's size in pixels and the scale of the samples.
struct ChartScale {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t samplesPerScreen = 0;
    uint32_t fullScale = 0;  // the raw value that reaches the top edge
    uint32_t divisions = 0;
    uint32_t offset = 0;  // raw amount added to every sample
};

// Where sample index i of the screen lies (0 at the left edge); outside 0..samplesPerScreen
// it has no place, and -1 is returned.
int ChartX(const ChartScale& scale, int32_t i);
// Where a value lies: above full scale at the top edge, and a negative sample below the
// offset at the bottom edge.
int ChartY(const ChartScale& scale, int32_t value);
// The grid: horizontal division lines, then the vertical ones at the sample indexes that are
// multiples of samplesPerScreen / divisions, moving with the scrolled history.
std::vector<ChartLine> GridLines(const ChartScale& scale, int32_t scroll);

// One channel of a scope: a ring of up to 64000 samples, the part of it on the screen and its
// mapping to the frame. Samples come on the communication thread; everything else runs on
// the window thread. The lock makes appending, resetting and scrolling atomic.
class CTraceChart {
  public:
    // Ignored (false) unless samplesPerScreen, fullScale and divisions are non-zero and
    // capacity is 0..64000; then the history starts empty. The ring is taken at the first.
    bool Attach(uint32_t samplesPerScreen, uint32_t fullScale, uint32_t divisions, uint32_t offset,
                int32_t capacity);
    // The frame's size in pixels, whenever it changes.
    void SetFrameSize(uint32_t width, uint32_t height);
    void Reset();
    void AddSample(int32_t value);
    // 0 is ignored.
    void SetFullScale(uint32_t fullScale);
    void SetOffset(uint32_t offset);

    // Accepted only for 0 <= position <= count - samplesPerScreen - 1.
    bool ScrollTo(int32_t position);
    // Without samples nothing changes; else the position is brought into 0..count - 1.
    void ScrollToClamped(int32_t position);
    ScrollRange GetScrollRange() const;

    // The sample i from the oldest, or kNoSample outside 0..count - 1.
    int32_t GetSample(int32_t i) const;
    int32_t Count() const;
    int32_t Scroll() const;
    ChartScale Scale() const;

    // The trace on the screen: from the first shown sample, up to the first missing one.
    std::vector<ChartPoint> TracePoints() const;
    std::vector<ChartLine> Grid() const;

  private:
    int32_t SampleLocked(int32_t i) const;

    mutable std::mutex lock_;
    ChartScale scale_;
    int32_t capacity_ = 0;
    std::vector<int32_t> buffer_;
    int32_t count_ = 0;
    int32_t start_ = 0;
    int32_t scroll_ = 0;
};

}  // namespace vantaro
