#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "comm/clock.h"
#include "comm/task_class.h"
#include "comm/task_completion.h"
#include "scope/trace_chart.h"

namespace vantaro {

class CCommEngine;
class Ui;

inline constexpr int kMaxScopeChannelCount = 16;
inline constexpr int kScopeSamplesPerScreen = 200;
inline constexpr int kScrollStep = 50;

// The time bases both scopes offer; no selection reads as 250 ms.
inline constexpr int kTimeBaseCount = 7;
inline constexpr const char* kTimeBaseTexts[kTimeBaseCount] = {
    "200ms/div", "250ms/div", "500ms/div", "1s/div", "2s/div", "5s/div", "10s/div"};
inline constexpr uint32_t kTimeBaseMs[kTimeBaseCount] = {200, 250, 500, 1000, 2000, 5000, 10000};
inline constexpr int kDefaultTimeBase = 1;
uint32_t TimeBaseMs(int index);

// A trace's colour.
struct ScopeColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// What one channel samples: a register of a node, as a whole value (signed or not) or as one
// of its bits.
struct ScopeSource {
    uint8_t node = 0;
    uint16_t reg = 0;
    bool signedValue = false;
    int bit = -1;  // 0..15 for a terminal, -1 for the whole value
};

// What the cursor reads off a scope at one sample: its index, its time and each channel's
// value in display units ("" for a channel not shown).
struct ScopeReadout {
    int32_t sample = -1;  // -1: no sample under the cursor
    int64_t timeMs = -1;
    std::vector<std::string> values;
};

// A channel's sample as the user reads it.
using SampleText = std::function<std::string(int channel, int32_t sample)>;

// How the scroll bar was moved.
enum class ScrollAction { LineLeft, LineRight, Thumb };

// What both scopes share: a chart per channel, sampling by periodic tasks of one task class
// made ready together, one repaint per cycle of replies from every active channel, the time
// each cycle ended, and the scrolling of the shown channels together. Lives as long as the
// tool, so that a reply of a closed scope finds it; each opening starts it afresh. Samples
// come on the communication thread; everything else runs on the window thread.
class ScopeSampler {
  public:
    ScopeSampler(CCommEngine& engine, Ui& ui, Clock& clock, TaskClass taskClass, int channels);
    ScopeSampler(const ScopeSampler&) = delete;
    ScopeSampler& operator=(const ScopeSampler&) = delete;

    int Channels() const { return channels_; }
    CTraceChart& Chart(int channel) { return charts_[channel]; }
    const CTraceChart& Chart(int channel) const { return charts_[channel]; }
    bool Running() const { return running_; }

    // Told on the window thread after each cycle of replies.
    void ListenRepaint(std::function<void()> listener) { repaint_ = std::move(listener); }

    // Every chart starts empty, with the cycle times.
    void ResetCharts();
    // Starts a periodic read for each source that is set (node not 0), every periodMs; a
    // channel whose task the engine refuses shows failureMessage and stays out of the cycle.
    void Start(const std::vector<ScopeSource>& sources, uint32_t periodMs,
               const char* failureMessage);
    // Removes the class's tasks and ends a cycle they left part-read; with scrollToOldest the
    // shown channels go back to their oldest samples.
    void Stop(bool scrollToOldest);
    // The last sample of a channel (repeated when a read fails).
    int32_t LatestValue(int channel) const;

    // The channels shown (those with a source) scroll together.
    void Scroll(ScrollAction action, int32_t thumb);
    // The scroll bar follows the first shown channel, or channel 0.
    ScrollRange BarRange() const;
    int FirstShown() const;
    bool Shown(int channel) const { return channel >= 0 && channel < channels_ && shown_[channel]; }
    // Channels shown without sampling (chosen while stopped).
    void SetShown(const std::vector<bool>& shown);

    // Milliseconds from the first cycle to cycle i (sample i of every active channel), or -1.
    int64_t CycleTimeMs(int32_t i) const;
    // The cycles that have ended, each with its time.
    int32_t CycleCount() const;
    // The sample under an x of the frame, from the first shown sample; -1 where there is none.
    int32_t SampleAt(int x) const;
    ScopeReadout Readout(int x, const SampleText& text) const;
    // The shown channels' history as CSV (UTF-8): sample, ms from the first cycle, then each
    // channel under its name. A row per ended cycle that has a sample; a channel without a
    // sample in it has an empty cell.
    std::string HistoryCsv(const std::function<std::string(int channel)>& name,
                           const SampleText& text) const;

  private:
    struct SampleContext {
        uint8_t channel;
    };

    void OnSample(const SampleContext& context, const Reply& reply);
    void EndCycle(Clock::TimePoint at);
    void EndPartReadCycle();

    CCommEngine& engine_;
    Ui& ui_;
    Clock& clock_;
    TaskClass taskClass_;
    int channels_;
    std::vector<CTraceChart> charts_;
    std::array<ScopeSource, kMaxScopeChannelCount> sources_{};
    std::array<bool, kMaxScopeChannelCount> shown_{};
    std::array<std::atomic<int32_t>, kMaxScopeChannelCount> latest_{};
    bool running_ = false;
    std::atomic<int> active_{0};
    std::atomic<int> replies_{0};
    // Bits of the channels whose task was added, and of those that replied in this cycle.
    uint32_t activeChannels_ = 0;
    std::atomic<uint32_t> repliedChannels_{0};
    std::function<void()> repaint_;

    // The end of each cycle, as a ring like the charts'; taken when sampling first starts.
    mutable std::mutex timesLock_;
    std::vector<int64_t> cycleTimes_;
    int32_t timesStart_ = 0;
    int32_t timesCount_ = 0;
    Clock::TimePoint firstCycle_{};
    Clock::TimePoint lastReply_{};
};

}  // namespace vantaro
