/*
 * Holds the analog scope's per-channel state, a quantity index into the analog table (or -1), a
 * scale index and an offset, and turns it into chart settings and sampling sources for the shared
 * sampler. Open resets that state; scale and offset changes reach the charts through ApplyScale,
 * and choosing channels while running stops the sampler, resets the charts and starts again with
 * the new sources. Samples stay raw register words in the charts and are divided by the quantity's
 * |ratio| only when shown as text, in readouts and in the CSV history.
 */
#include "scope/analog_scope.h"

#include <cstdlib>

#include "base/channel_selection.h"
#include "base/format_text.h"
#include "base/ui.h"
#include "config/scope_channel_tables.h"

namespace vantaro {

namespace {

constexpr const char* kNoQuantity = "不显示任何信息";
constexpr const char* kAnalogAddFailed = "模拟示波器增加任务失败.";
constexpr uint32_t kMaxOffset = 65535;

}  // namespace

uint32_t ScaleValue(int index) {
    // An index out of range, such as -1 for no selection, gives 100, the same value as the default
    // scale index 3.
    return (index >= 0 && index < kScaleCount) ? kScaleValues[index] : 100;
}

std::string ScopeValueText(double value) {
    return FormatText("%g", value);
}

AnalogScope::AnalogScope(CCommEngine& engine, NodeTable& nodes, const AnalogChannelTable& table,
                         Ui& ui, Clock& clock)
    : ScopeSession(engine, nodes, ui, clock, TaskClass::AnalogScope, kChannels), table_(table) {}

void AnalogScope::Open(int node) {
    Begin(node);
    std::vector<bool> shown;
    for (int c = 0; c < kChannels; ++c) {
        // A table shorter than five leaves the rest empty.
        quantities_[c] = c < static_cast<int>(table_.count) ? c : -1;
        scales_[c] = kDefaultScale;
        offsets_[c] = 0;
        // Each chart is attached with the default scale's value; ApplyScale then multiplies it by
        // the quantity's ratio.
        sampler_.Chart(c).Attach(kScopeSamplesPerScreen, ScaleValue(kDefaultScale), kDivisions, 0,
                                 kTraceCapacity);
        ApplyScale(c);
        // The shown mask follows the quantities, so a channel without a quantity is hidden.
        shown.push_back(quantities_[c] >= 0);
    }
    sampler_.ResetCharts();
    sampler_.SetShown(shown);
}

int32_t AnalogScope::Ratio(int channel) const {
    const int q = quantities_[channel];
    // No quantity counts as ratio 1.
    return q >= 0 ? table_.channels[q].ratio : 1;
}

double AnalogScope::DisplayValue(int channel, int32_t sample) const {
    const int32_t ratio = std::abs(Ratio(channel));
    // A ratio of 0 divides by 1; raw sample 1234 with ratio -10 shows as 123.4.
    return static_cast<double>(sample) / (ratio == 0 ? 1 : ratio);
}

std::string AnalogScope::ChannelName(int channel) const {
    const int q = quantities_[channel];
    return q >= 0 ? table_.channels[q].name : std::string(kNoQuantity);
}

std::string AnalogScope::OffsetText(int channel) const {
    return FormatText("%u", offsets_[channel]);
}

std::string AnalogScope::LatestValueText(int channel) const {
    // A channel with no quantity answers "0" without asking the sampler.
    if (quantities_[channel] < 0) return "0";
    return SampleValueText(channel, sampler_.LatestValue(channel));
}

void AnalogScope::ApplyScale(int channel) {
    if (quantities_[channel] < 0) return;
    // The chart works in raw units, so the scale and the offset, both in display units, are
    // multiplied by |ratio|: ratio 10, scale "10/div" (100) and offset 5 give full scale 1000 and
    // offset 50.
    const auto ratio = static_cast<uint32_t>(std::abs(Ratio(channel)));
    CTraceChart& chart = sampler_.Chart(channel);
    chart.SetFullScale(ratio * ScaleValue(scales_[channel]));
    chart.SetOffset(ratio * offsets_[channel]);
}

std::vector<ScopeSource> AnalogScope::Sources() const {
    std::vector<ScopeSource> sources(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        const int q = quantities_[c];
        if (q < 0) continue;
        const AnalogChannel& quantity = table_.channels[q];
        // The sampler reads only sources whose node is not 0; bit -1 takes the whole word, and a
        // negative ratio makes the word signed.
        sources[c] = {static_cast<uint8_t>(Node()), static_cast<uint16_t>(quantity.address),
                      quantity.ratio < 0, -1};
    }
    return sources;
}

void AnalogScope::OnStart() {
    // A start while sampling is ignored; otherwise charts and cycle times are cleared, so each run
    // begins a new history.
    if (Running()) return;
    sampler_.ResetCharts();
    for (int c = 0; c < kChannels; ++c)
        ApplyScale(c);
    StartSampling(Sources(), kAnalogAddFailed);
}

void AnalogScope::OnChooseChannels() {
    ChannelSelection selection(kChannels, "选择模拟示波器显示信息");
    for (uint32_t i = 0; i < table_.count; ++i)
        selection.AddItem(table_.channels[i].name, 0, i);
    std::vector<uint32_t> preselected;
    for (int q : quantities_) {
        if (q >= 0) preselected.push_back(static_cast<uint32_t>(q));
    }
    selection.Preselect(preselected);
    // Cancelling the selection dialog leaves the channels and the sampling untouched.
    if (!ui_.selectChannels(selection)) return;
    const bool running = Running();
    // Sampling stops without scrolling before the quantities change, and restarts below with the
    // new sources.
    if (running) sampler_.Stop(false);
    const std::vector<uint32_t>& chosen = selection.Chosen();
    std::vector<bool> shown;
    for (int c = 0; c < kChannels; ++c) {
        // Chosen quantities fill the channels in the order the selection returns them; channels
        // beyond the chosen count get -1.
        quantities_[c] = c < static_cast<int>(chosen.size()) ? static_cast<int>(chosen[c]) : -1;
        ApplyScale(c);
        shown.push_back(quantities_[c] >= 0);
    }
    // The charts are cleared, so the old history is dropped even when sampling resumes.
    sampler_.ResetCharts();
    sampler_.SetShown(shown);
    if (running) StartSampling(Sources(), kAnalogAddFailed);
}

void AnalogScope::OnScale(int channel, int index) {
    // The index is stored as given; ApplyScale maps an index out of range to 100 through
    // ScaleValue.
    scales_[channel] = index;
    ApplyScale(channel);
}

std::string AnalogScope::OnOffsetText(int channel, const std::string& text) {
    // The leading decimal number; none reads as 0.
    const long long typed = std::strtoll(text.c_str(), nullptr, 10);
    // "-3" gives 0, "70000" gives 65535 and "12abc" gives 12.
    offsets_[channel] = typed < 1 ? 0
                        : typed >= static_cast<long long>(kMaxOffset)
                            ? kMaxOffset
                            : static_cast<uint32_t>(typed);
    ApplyScale(channel);
    // Answers the clamped text, so the edit can show the value actually in use.
    return OffsetText(channel);
}

std::string AnalogScope::SampleValueText(int channel, int32_t sample) const {
    return ScopeValueText(DisplayValue(channel, sample));
}

std::string AnalogScope::HistoryCsv() const {
    // The sampler lays out rows and columns; this scope supplies channel names and the
    // display-unit text of each sample.
    return sampler_.HistoryCsv(
        [this](int c) { return ChannelName(c); },
        [this](int c, int32_t sample) { return SampleValueText(c, sample); });
}

void AnalogScope::OnExport() {
    SaveCsv(HistoryCsv());
}

ScopeReadout AnalogScope::Readout(int x) const {
    return sampler_.Readout(x,
                            [this](int c, int32_t sample) { return SampleValueText(c, sample); });
}

}  // namespace vantaro
