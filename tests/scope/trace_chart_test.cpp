// The trace chart as data: its ring of samples, the part of it on the screen, and where its
// points and grid lines fall in the frame.
#include <gtest/gtest.h>

#include <vector>

#include "scope/trace_chart.h"

namespace vantaro {

namespace {

// The frame is 400 pixels wide for 200 samples a screen, two pixels a sample.
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 100;

// 200 samples a screen over 400 x 100 pixels, full scale 1000, 10 divisions.
CTraceChart& Chart(CTraceChart& chart, uint32_t offset = 0) {
    // Attach takes samples per screen, full scale, divisions, offset and capacity. Failure is
    // reported through EXPECT_TRUE.
    EXPECT_TRUE(chart.Attach(200, 1000, 10, offset, kTraceCapacity));
    chart.SetFrameSize(kWidth, kHeight);
    return chart;
}

// With first 0 and up to 1000 samples, each value equals its index, so y falls one pixel every ten
// samples.
void AddSamples(CTraceChart& chart, int count, int32_t first = 0) {
    for (int i = 0; i < count; ++i)
        chart.AddSample(first + i % 1000);
}

// A zero in any of the first three arguments is refused, as is a capacity above kTraceCapacity.
TEST(TraceChartTest, AttachNeedsAScaleAndACapacityUpTo64000) {
    CTraceChart chart;
    EXPECT_FALSE(chart.Attach(0, 1000, 10, 0, 100));
    EXPECT_FALSE(chart.Attach(200, 0, 10, 0, 100));
    EXPECT_FALSE(chart.Attach(200, 1000, 0, 0, 100));
    EXPECT_FALSE(chart.Attach(200, 1000, 10, 0, kTraceCapacity + 1));
    EXPECT_TRUE(chart.Attach(200, 1000, 10, 0, kTraceCapacity));
}

// The 18 grid lines are nine horizontal ones from the 10 divisions and nine vertical ones at
// scroll 0.
TEST(TraceChartTest, AfterResetThereIsNoSampleAndOnlyTheGrid) {
    CTraceChart chart;
    AddSamples(Chart(chart), 10);
    chart.Reset();
    EXPECT_EQ(chart.GetSample(0), kNoSample);
    EXPECT_TRUE(chart.TracePoints().empty());
    EXPECT_EQ(chart.Grid().size(), 9u + 9u);
}

// x = 400 × i / 200 and y = 100 - value × 100 / 1000, so the last sample, 149, lands at (298, 86).
TEST(TraceChartTest, AShortHistoryEndsThePolylineAtItsLastSample) {
    CTraceChart chart;
    AddSamples(Chart(chart), 150);
    EXPECT_EQ(chart.Scroll(), 0);
    EXPECT_EQ(chart.GetScrollRange(), (ScrollRange{0, 0}));
    const std::vector<ChartPoint> points = chart.TracePoints();
    ASSERT_EQ(points.size(), 150u);
    EXPECT_EQ(points.front(), (ChartPoint{0, 100}));
    EXPECT_EQ(points.back(), (ChartPoint{400 * 149 / 200, 100 - 149 * 100 / 1000}));
}

// The scroll is 1000 - 200 - 1 = 799, leaving 201 points from x 0 to 400. The newest value, 999,
// gives y = 100 - 99 = 1.
TEST(TraceChartTest, ALongHistoryShowsItsNewestSampleAtTheRightEdge) {
    CTraceChart chart;
    AddSamples(Chart(chart), 1000);
    EXPECT_EQ(chart.Scroll(), 799);
    EXPECT_EQ(chart.GetScrollRange(), (ScrollRange{799, 799}));
    const std::vector<ChartPoint> points = chart.TracePoints();
    ASSERT_EQ(points.size(), 201u);
    EXPECT_EQ(points.back(), (ChartPoint{400, 100 - 999 * 100 / 1000}));
}

// At capacity, one more sample drops the oldest one. The count and scroll stay the same, index 0
// now holds 1, and the newest value is 7.
TEST(TraceChartTest, AFullRingDropsItsOldestSampleAndThePictureMovesOn) {
    CTraceChart chart;
    Chart(chart);
    for (int i = 0; i < kTraceCapacity; ++i)
        chart.AddSample(i % 60000);
    const int32_t scroll = chart.Scroll();
    const std::vector<ChartPoint> before = chart.TracePoints();
    chart.AddSample(7);
    EXPECT_EQ(chart.Count(), kTraceCapacity);
    EXPECT_EQ(chart.Scroll(), scroll);
    EXPECT_EQ(chart.GetSample(0), 1);
    EXPECT_EQ(chart.GetSample(kTraceCapacity - 1), 7);
    const std::vector<ChartPoint> after = chart.TracePoints();
    // Every point takes the height of its right neighbour before.
    for (size_t i = 0; i + 1 < after.size(); ++i)
        EXPECT_EQ(after[i].y, before[i + 1].y) << i;
}

// y is (offset + value) scaled to the 100-pixel height and clamped to the frame. For example, 100
// + (-50) = 50 gives 95, and 100 + (-300) < 0 gives the bottom edge.
TEST(TraceChartTest, ValuesMapInsideTheFrame) {
    struct Case {
        uint32_t offset;
        int32_t value;
        int y;
    } const cases[] = {
        {0, 0, 100},       // bottom edge
        {0, 500, 50},      //
        {0, 1000, 0},      // full scale: top edge
        {0, 5000, 0},      // above full scale: top edge
        {400, 700, 0},     // the sum above full scale
        {100, -50, 95},    // a signed sample above the offset
        {100, -300, 100},  // below the offset: bottom edge, not wrapped to the top
        {0, -1, 100},      //
    };
    for (const Case& c : cases) {
        ChartScale scale{kWidth, kHeight, 200, 1000, 10, c.offset};
        EXPECT_EQ(ChartY(scale, c.value), c.y) << "offset " << c.offset << ", value " << c.value;
    }
    const ChartScale scale{kWidth, kHeight, 200, 1000, 10, 0};
    EXPECT_EQ(ChartX(scale, 0), 0);
    EXPECT_EQ(ChartX(scale, 200), 400);
    // Sample 201 lies past the 200 on a screen, so ChartX returns -1.
    EXPECT_EQ(ChartX(scale, 201), -1);
}

// A value above kMaxSampleValue ends the polyline: the valid sample after it is not drawn either.
TEST(TraceChartTest, AMissingSampleEndsTheTrace) {
    CTraceChart chart;
    Chart(chart);
    chart.AddSample(10);
    chart.AddSample(kMaxSampleValue + 1);
    chart.AddSample(10);
    EXPECT_EQ(chart.TracePoints().size(), 1u);
}

// ScrollTo accepts 0..count - 201 and otherwise returns false, leaving the scroll as it was.
// ScrollToClamped instead clamps into 0..count - 1, and to 0 on an empty chart.
TEST(TraceChartTest, ScrollingStaysWithinTheHistory) {
    CTraceChart chart;
    AddSamples(Chart(chart), 1000);
    EXPECT_FALSE(chart.ScrollTo(800));  // beyond count - 200 - 1
    EXPECT_FALSE(chart.ScrollTo(-1));
    EXPECT_EQ(chart.Scroll(), 799);
    EXPECT_TRUE(chart.ScrollTo(0));
    EXPECT_EQ(chart.TracePoints().front().y, 100);
    chart.ScrollToClamped(5000);
    EXPECT_EQ(chart.Scroll(), 999);
    chart.ScrollToClamped(-5);
    EXPECT_EQ(chart.Scroll(), 0);
    CTraceChart empty;
    Chart(empty).ScrollToClamped(10);
    EXPECT_EQ(empty.Scroll(), 0);
}

// With 200 samples across 200 pixels, one sample is one pixel, so lines every 20 samples fall
// every 20 pixels. A scroll of 5 shifts them 5 pixels left and lets one more fit at 195.
TEST(TraceChartTest, VerticalGridLinesMoveWithTheScrolledHistory) {
    const ChartScale scale{200, 100, 200, 1000, 10, 0};
    const auto verticalXs = [&scale](int32_t scroll) {
        std::vector<int> xs;
        for (const ChartLine& line : GridLines(scale, scroll)) {
            if (line.from.x == line.to.x) xs.push_back(line.from.x);
        }
        return xs;
    };
    EXPECT_EQ(verticalXs(0), (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180}));
    EXPECT_EQ(verticalXs(5), (std::vector<int>{15, 35, 55, 75, 95, 115, 135, 155, 175, 195}));
    // The terminal scope's seventeen rows: a vertical line every 11 samples.
    const ChartScale rows{200, 170, 200, 34, 17, 0};
    // The 16 horizontal lines come first, so index 16 is the first vertical line.
    std::vector<ChartLine> lines = GridLines(rows, 0);
    EXPECT_EQ(lines.size(), 16u + 18u);
    EXPECT_EQ(lines[16].from.x, 11);
}

}  // namespace

}  // namespace vantaro
