#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/clock.h"
#include "scope/scope_sampler.h"
#include "scope/scope_session.h"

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
class TerminalScope : public ScopeSession {
  public:
    static constexpr int kChannels = 16;
    static constexpr int kDivisions = 17;
    static constexpr int kFullScale = 34;

    TerminalScope(CCommEngine& engine, NodeTable& nodes, const TerminalChannelTable& table, Ui& ui,
                  Clock& clock);

    // Every row empty, time base 250 ms.
    void Open(int node);

    // Index of the terminal in the table, or -1.
    int Signal(int channel) const { return signals_[channel]; }
    // The terminal's name, or "".
    std::string ChannelName(int channel) const;

    void OnStart();
    // "通道选择": at most sixteen, under "输入" and "输出", spread over the rows.
    void OnChooseChannels();

    // The shown terminals' history as CSV: sample, ms from the first, then 0 or 1 each.
    std::string HistoryCsv() const;
    void OnExport();
    ScopeReadout Readout(int x) const;

  private:
    std::vector<ScopeSource> Sources() const;

    const TerminalChannelTable& table_;
    std::array<int, kChannels> signals_{};
};

}  // namespace vantaro
