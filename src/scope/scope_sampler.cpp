/*
 * Samples a fixed number of channels by registering one periodic read task per shown channel with
 * the comm engine and turning each reply into a chart sample. Replies come in through OnSample as
 * engine completions; a cycle ends once as many replies as active tasks have arrived, and EndCycle
 * then stores the cycle's time in a ring buffer guarded by timesLock_ and posts a repaint through
 * the Ui. Stop cancels the task class and closes any partly read cycle, so sample i of every chart
 * stays cycle i. Readouts, scrolling and CSV export read the charts and the cycle times
 * afterwards.
 */
#include "scope/scope_sampler.h"

#include "base/format_text.h"
#include "base/ui.h"
#include "comm/comm_engine.h"
#include "comm/register_map.h"
#include "files/display_text.h"

namespace vantaro {

uint32_t TimeBaseMs(int index) {
    // An index out of range gives 250 ms.
    return (index >= 0 && index < kTimeBaseCount) ? kTimeBaseMs[index] : 250;
}

ScopeSampler::ScopeSampler(CCommEngine& engine, Ui& ui, Clock& clock, TaskClass taskClass,
                           int channels)
    : engine_(engine),
      ui_(ui),
      clock_(clock),
      taskClass_(taskClass),
      channels_(channels),
      charts_(static_cast<size_t>(channels)) {}

void ScopeSampler::ResetCharts() {
    for (int c = 0; c < channels_; ++c)
        charts_[c].Reset();
    // The cycle counts are reset under the lock because EndCycle writes them when replies
    // complete.
    std::lock_guard guard(timesLock_);
    timesStart_ = 0;
    timesCount_ = 0;
}

void ScopeSampler::Start(const std::vector<ScopeSource>& sources, uint32_t periodMs,
                         const char* failureMessage) {
    {
        std::lock_guard guard(timesLock_);
        // The ring buffer is allocated once, on the first start, with room for kTraceCapacity
        // cycle times.
        if (cycleTimes_.empty()) cycleTimes_.assign(kTraceCapacity, 0);
    }
    // The counters start from zero, so nothing from an earlier run counts toward the first cycle.
    active_.store(0);
    replies_.store(0);
    repliedChannels_.store(0);
    activeChannels_ = 0;
    for (int c = 0; c < channels_; ++c) {
        sources_[c] = c < static_cast<int>(sources.size()) ? sources[c] : ScopeSource{};
        // Node 0 marks a channel with no source: it is neither shown nor read.
        shown_[c] = sources_[c].node != 0;
    }
    for (int c = 0; c < channels_; ++c) {
        if (!shown_[c]) continue;
        latest_[c].store(0);
        // active_ is raised before the task is added and lowered again if adding fails, so it
        // counts only tasks that can reply.
        active_.fetch_add(1);
        const Completion done =
            Bind<&ScopeSampler::OnSample>(*this, SampleContext{static_cast<uint8_t>(c)});
        if (engine_.AddPeriodicTask(taskClass_, sources_[c].node, kFunctionRead, sources_[c].reg,
                                    done, periodMs) != 0) {
            active_.fetch_sub(1);
            ui_.message(failureMessage);
        } else {
            // activeChannels_ records the channels that have a task, for EndPartReadCycle's
            // no-sample marks.
            activeChannels_ |= 1u << c;
        }
    }
    running_ = true;
}

void ScopeSampler::Stop(bool scrollToOldest) {
    // Once the pool is cancelled no reply of the class is under way.
    engine_.CancelPool(taskClass_);
    running_ = false;
    // Closing the partial cycle after cancelling keeps every active chart's sample count equal to
    // the cycle count.
    EndPartReadCycle();
    if (!scrollToOldest) return;
    for (int c = 0; c < channels_; ++c) {
        // Shown charts scroll back to position 0.
        if (shown_[c]) charts_[c].ScrollToClamped(0);
    }
}

void ScopeSampler::SetShown(const std::vector<bool>& shown) {
    for (int c = 0; c < channels_; ++c)
        shown_[c] = c < static_cast<int>(shown.size()) && shown[c];
}

int32_t ScopeSampler::LatestValue(int channel) const {
    if (channel < 0 || channel >= channels_) return 0;
    return latest_[channel].load();
}

void ScopeSampler::OnSample(const SampleContext& context, const Reply& reply) {
    const int c = context.channel;
    // A task's removal is no reading: the channel has no sample for this cycle.
    if (c >= channels_ || reply.Deleted()) return;
    if (reply.Ok()) {
        const ScopeSource& source = sources_[c];
        const auto word = static_cast<uint16_t>(reply.value);
        // A source bit from 0 to 15 gives that one bit as 0 or 1; otherwise word 0xFFFE reads -2
        // when signedValue is set and 65534 when not.
        const int32_t sample = source.bit >= 0      ? (word >> source.bit) & 1
                               : source.signedValue ? static_cast<int16_t>(word)
                                                    : word;
        latest_[c].store(sample);
    }
    // A failed read repeats the last value: the trace goes on flat.
    charts_[c].AddSample(latest_[c].load());
    const Clock::TimePoint now = clock_.Now();
    {
        std::lock_guard guard(timesLock_);
        // The latest reply time is kept so that a cycle closed by Stop can use it.
        lastReply_ = now;
    }
    repliedChannels_.fetch_or(1u << c);
    // fetch_add answers the count before this reply, so the +1 includes it: with three active
    // tasks the third reply ends the cycle.
    if (replies_.fetch_add(1) + 1 >= active_.load()) {
        replies_.store(0);
        repliedChannels_.store(0);
        EndCycle(now);
    }
}

// The channels that did not answer get the no-sample mark, so that sample i of every channel
// stays cycle i; the cycle's time is that of its last reply.
void ScopeSampler::EndPartReadCycle() {
    // With no reply yet, no sample was added in this cycle, so there is nothing to pad.
    if (replies_.load() == 0) return;
    const uint32_t replied = repliedChannels_.load();
    for (int c = 0; c < channels_; ++c) {
        const uint32_t bit = 1u << c;
        // With channels 0 and 2 active and only 0 replied, channel 2 gets kNoSample.
        if ((activeChannels_ & bit) != 0 && (replied & bit) == 0) charts_[c].AddSample(kNoSample);
    }
    replies_.store(0);
    repliedChannels_.store(0);
    Clock::TimePoint at;
    {
        std::lock_guard guard(timesLock_);
        at = lastReply_;
    }
    EndCycle(at);
}

void ScopeSampler::EndCycle(Clock::TimePoint at) {
    {
        std::lock_guard guard(timesLock_);
        // The first recorded cycle is time zero; later cycles are milliseconds after it.
        if (timesCount_ == 0) firstCycle_ = at;
        const int64_t ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(at - firstCycle_).count();
        // Until the buffer is full a time is appended after the newest; once full, the oldest is
        // overwritten and the start moves on: with capacity 4 and start 0, a fifth time lands in
        // slot 0 and the start becomes 1.
        if (timesCount_ < kTraceCapacity) {
            cycleTimes_[(timesStart_ + timesCount_) % kTraceCapacity] = ms;
            ++timesCount_;
        } else {
            cycleTimes_[timesStart_] = ms;
            timesStart_ = (timesStart_ + 1) % kTraceCapacity;
        }
    }
    // The repaint runs through the task posted to the Ui, and only when a repaint callback is set.
    ui_.post([this] {
        if (repaint_) repaint_();
    });
}

int64_t ScopeSampler::CycleTimeMs(int32_t i) const {
    std::lock_guard guard(timesLock_);
    // Index i counts from the oldest kept cycle; -1 outside the kept range.
    if (i < 0 || i >= timesCount_) return -1;
    return cycleTimes_[(timesStart_ + i) % kTraceCapacity];
}

int32_t ScopeSampler::CycleCount() const {
    std::lock_guard guard(timesLock_);
    return timesCount_;
}

int ScopeSampler::FirstShown() const {
    for (int c = 0; c < channels_; ++c) {
        if (shown_[c]) return c;
    }
    return -1;
}

ScrollRange ScopeSampler::BarRange() const {
    const int first = FirstShown();
    // The first shown chart drives the scroll bar for all; with none shown, chart 0 is used.
    return charts_[first < 0 ? 0 : first].GetScrollRange();
}

void ScopeSampler::Scroll(ScrollAction action, int32_t thumb) {
    const ScrollRange bar = BarRange();
    int32_t position = bar.position;
    switch (action) {
        case ScrollAction::LineLeft:
            // Each step moves by kScrollStep without passing 0 or the bar's maximum.
            position = position < kScrollStep ? 0 : position - kScrollStep;
            break;
        case ScrollAction::LineRight:
            position = bar.maximum - position < kScrollStep ? bar.maximum : position + kScrollStep;
            break;
        case ScrollAction::Thumb:
            position = thumb;
            break;
    }
    for (int c = 0; c < channels_; ++c) {
        // Every shown chart scrolls to the same position so that their samples stay aligned.
        if (shown_[c]) charts_[c].ScrollTo(position);
    }
}

int32_t ScopeSampler::SampleAt(int x) const {
    const int first = FirstShown();
    const CTraceChart& chart = charts_[first < 0 ? 0 : first];
    const ChartScale scale = chart.Scale();
    // Width 0 is refused before it could divide by zero.
    if (scale.width == 0 || x < 0 || static_cast<uint32_t>(x) > scale.width) return -1;
    // The nearest sample interval boundary under x.
    const auto i = static_cast<int32_t>(
        (static_cast<uint32_t>(x) * scale.samplesPerScreen + scale.width / 2) / scale.width);
    const int32_t sample = chart.Scroll() + i;
    // A position past the recorded samples gives -1.
    return sample < chart.Count() ? sample : -1;
}

ScopeReadout ScopeSampler::Readout(int x, const SampleText& text) const {
    ScopeReadout readout;
    readout.sample = SampleAt(x);
    // Each channel's text stays empty unless it is shown and holds a real sample at that index.
    readout.values.assign(static_cast<size_t>(channels_), "");
    if (readout.sample < 0) return readout;
    readout.timeMs = CycleTimeMs(readout.sample);
    for (int c = 0; c < channels_; ++c) {
        const int32_t sample = charts_[c].GetSample(readout.sample);
        // IsSample leaves out the no-sample marks of channels that did not answer in that cycle.
        if (shown_[c] && IsSample(sample)) readout.values[c] = text(c, sample);
    }
    return readout;
}

std::string ScopeSampler::HistoryCsv(const std::function<std::string(int)>& name,
                                     const SampleText& text) const {
    std::vector<std::string> header{"序号", "时间(ms)"};
    for (int c = 0; c < channels_; ++c) {
        if (shown_[c]) header.push_back(name(c));
    }
    // Columns are the index, the time, then one per shown channel; each line ends in CRLF.
    std::string csv = "\xEF\xBB\xBF" + CsvLine(header) + "\r\n";
    // A cycle still being read has no time yet and is left out.
    const int32_t cycles = CycleCount();
    for (int32_t i = 0; i < cycles; ++i) {
        std::vector<std::string> row{FormatText("%d", i),
                                     FormatText("%lld", static_cast<long long>(CycleTimeMs(i)))};
        bool sampled = false;
        for (int c = 0; c < channels_; ++c) {
            if (!shown_[c]) continue;
            const int32_t sample = charts_[c].GetSample(i);
            row.push_back(IsSample(sample) ? text(c, sample) : std::string());
            sampled = sampled || IsSample(sample);
        }
        // A row with no real sample in any shown channel is dropped while its index still counts,
        // so the numbers in the file can skip.
        if (sampled) csv += CsvLine(row) + "\r\n";
    }
    return csv;
}

}  // namespace vantaro
