#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/clock.h"
#include "scope/scope_sampler.h"

namespace vantaro {

class CCommEngine;
class NodeTable;
struct TerminalChannelTable;
class Ui;

// RGB of each of the sixteen rows.
inline constexpr ScopeColour kTerminalColours[16] = {
    {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},  {255, 0, 255}, {0, 255, 255},
    {128, 255, 0},   {255, 128, 0},   {128, 0, 255},   {255, 0, 128},  {0, 128, 255}, {0, 255, 128},
    {128, 128, 255}, {128, 255, 128}, {255, 128, 128}, {128, 128, 128}};

// "端子状态示波器": up to sixteen on/off terminals of the terminal table, one row each, sampled
// every time base by periodic reads of class 2. Lives as long as the tool; Open starts it
// afresh. Public members run on the window thread.
class TerminalScope {
  public:
    static constexpr int kChannels = 16;
    static constexpr int kDivisions = 17;
    static constexpr int kFullScale = 34;

    TerminalScope(CCommEngine& engine, NodeTable& nodes, const TerminalChannelTable& table, Ui& ui,
                  Clock& clock);

    // Every row empty, time base 250 ms.
    void Open(int node);
    int Node() const { return node_; }
    ScopeSampler& Sampler() { return sampler_; }
    const ScopeSampler& Sampler() const { return sampler_; }
    bool Running() const { return sampler_.Running(); }

    // Index of the terminal in the table, or -1.
    int Signal(int channel) const { return signals_[channel]; }
    // The terminal's name, or "".
    std::string ChannelName(int channel) const;
    int TimeBaseIndex() const { return timeBase_; }

    void OnStart();
    // "暂停".
    void OnStop();
    // "通道选择": at most sixteen, under "输入" and "输出", spread over the rows.
    void OnChooseChannels();
    void OnTimeBase(int index);
    // As the analog scope's.
    bool OnTimer();
    // "关闭": false (ignored) while sampling.
    bool OnClose();
    void OnDismiss();
    void OnScroll(ScrollAction action, int32_t thumb) { sampler_.Scroll(action, thumb); }

    // The shown terminals' history as CSV: sample, ms from the first, then 0 or 1 each.
    std::string HistoryCsv() const;
    void OnExport();
    ScopeReadout Readout(int x) const;

  private:
    void StartSampling();
    std::vector<ScopeSource> Sources() const;

    CCommEngine& engine_;
    NodeTable& nodes_;
    const TerminalChannelTable& table_;
    Ui& ui_;
    ScopeSampler sampler_;
    int node_ = 0;
    std::array<int, kChannels> signals_{};
    int timeBase_ = kDefaultTimeBase;
    bool keptAfterLoss_ = false;
};

}  // namespace vantaro
