/*
 * Drives the terminal scope: it maps up to sixteen chosen terminals of the table onto rows, builds
 * one sampler source per filled row, and reports each sample as its raw integer level. Open must
 * run first, because it attaches every chart with its row offset and clears the selection.
 * OnChooseChannels rebuilds signals_ and the shown rows. If sampling was running, it stops first
 * and restarts on the new sources.
 */
#include "scope/terminal_scope.h"

#include "base/channel_selection.h"
#include "base/format_text.h"
#include "base/ui.h"
#include "config/scope_channel_tables.h"

namespace vantaro {

namespace {

constexpr const char* kTerminalAddFailed = "端子示波器, 增加任务失败";

// The channel is ignored, and every level prints as a plain decimal integer.
std::string LevelText(int, int32_t level) {
    return FormatText("%d", level);
}

}  // namespace

TerminalScope::TerminalScope(CCommEngine& engine, NodeTable& nodes,
                             const TerminalChannelTable& table, Ui& ui, Clock& clock)
    : ScopeSession(engine, nodes, ui, clock, TaskClass::TerminalScope, kChannels), table_(table) {}

void TerminalScope::Open(int node) {
    Begin(node);
    signals_.fill(-1);
    // Full scale 34 with 17 divisions gives two units per division. Channel 15 gets offset 2, so a
    // level of 1 plots at 3 of 34.
    for (int c = 0; c < kChannels; ++c) {
        // Row c: low at 32 - 2c, high one unit above, channel 1 on top.
        sampler_.Chart(c).Attach(kScopeSamplesPerScreen, kFullScale, kDivisions,
                                 static_cast<uint32_t>(32 - 2 * c), kTraceCapacity);
    }
    sampler_.ResetCharts();
    sampler_.SetShown({});
}

std::string TerminalScope::ChannelName(int channel) const {
    const int s = signals_[channel];
    return s >= 0 ? table_.channels[s].name : std::string();
}

std::vector<ScopeSource> TerminalScope::Sources() const {
    std::vector<ScopeSource> sources(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        const int s = signals_[c];
        // An empty row keeps the default source with node 0, which Start leaves out of sampling.
        if (s < 0) continue;
        const TerminalChannel& terminal = table_.channels[s];
        sources[c] = {static_cast<uint8_t>(Node()), static_cast<uint16_t>(terminal.address), false,
                      terminal.bit};
    }
    return sources;
}

void TerminalScope::OnStart() {
    // A second start while sampling does nothing; otherwise the old history is cleared before new
    // tasks begin.
    if (Running()) return;
    sampler_.ResetCharts();
    StartSampling(Sources(), kTerminalAddFailed);
}

void TerminalScope::OnChooseChannels() {
    ChannelSelection selection(kChannels, "选择端子示波器显示信息");
    selection.AddCategory("输入");
    selection.AddCategory("输出");
    for (uint32_t i = 0; i < table_.count; ++i)
        selection.AddItem(table_.channels[i].name, table_.channels[i].direction, i);
    std::vector<uint32_t> preselected;
    for (int s : signals_) {
        if (s >= 0) preselected.push_back(static_cast<uint32_t>(s));
    }
    selection.Preselect(preselected);
    if (!ui_.selectChannels(selection)) return;
    // Sampling stops before signals_ changes and starts again only after the charts are reset, so
    // no row mixes samples of two terminals.
    const bool running = Running();
    if (running) sampler_.Stop(false);
    signals_.fill(-1);
    const std::vector<uint32_t>& chosen = selection.Chosen();
    const int n = static_cast<int>(chosen.size());
    // The signals spread over the sixteen rows.
    for (int k = 0; k < n; ++k)
        signals_[kChannels * k / n] = static_cast<int>(chosen[k]);
    std::vector<bool> shown;
    for (int s : signals_)
        shown.push_back(s >= 0);
    sampler_.ResetCharts();
    sampler_.SetShown(shown);
    if (running) StartSampling(Sources(), kTerminalAddFailed);
}

std::string TerminalScope::HistoryCsv() const {
    return sampler_.HistoryCsv([this](int c) { return ChannelName(c); }, LevelText);
}

void TerminalScope::OnExport() {
    SaveCsv(HistoryCsv());
}

ScopeReadout TerminalScope::Readout(int x) const {
    return sampler_.Readout(x, LevelText);
}

}  // namespace vantaro
