#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/clock.h"
#include "scope/scope_sampler.h"
#include "scope/scope_session.h"

namespace vantaro {

class CCommEngine;
class NodeTable;
struct AnalogChannelTable;
class Ui;

inline constexpr int kScaleCount = 9;
inline constexpr const char* kScaleTexts[kScaleCount] = {
    "1/div", "2/div", "5/div", "10/div", "20/div", "50/div", "100/div", "1000/div", "10000/div"};
inline constexpr uint32_t kScaleValues[kScaleCount] = {10,  20,   50,    100,   200,
                                                       500, 1000, 10000, 100000};
// Red, green, blue, yellow, pink.
inline constexpr ScopeColour kAnalogColours[5] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
// No selection reads as 100.
uint32_t ScaleValue(int index);

// "模拟量示波器": up to five quantities of the analog table, each with a scale and an offset,
// sampled every time base by periodic reads of class 1 and drawn on one frame. The dialog
// shows this state and forwards its controls to it. Lives as long as the tool, so that a late
// reply finds it; Open starts it afresh. Public members run on the window thread.
class AnalogScope : public ScopeSession {
  public:
    static constexpr int kChannels = 5;
    static constexpr int kDivisions = 10;
    static constexpr int kDefaultScale = 3;  // "10/div"

    AnalogScope(CCommEngine& engine, NodeTable& nodes, const AnalogChannelTable& table, Ui& ui,
                Clock& clock);

    // Quantities 0 to 4 on the node, every scale "10/div", offsets 0, time base 250 ms.
    void Open(int node);

    // Index of the quantity in the table, or -1.
    int Quantity(int channel) const { return quantities_[channel]; }
    // The quantity's name, or "不显示任何信息".
    std::string ChannelName(int channel) const;
    int ScaleIndex(int channel) const { return scales_[channel]; }
    std::string OffsetText(int channel) const;
    // The last sample in display units, up to six significant digits; "0" for no quantity.
    std::string LatestValueText(int channel) const;

    void OnStart();
    // "通道选择": at most five of the table's quantities.
    void OnChooseChannels();
    void OnScale(int channel, int index);
    // The offset edit's text; returns what the edit shows after it (0..65535).
    std::string OnOffsetText(int channel, const std::string& text);

    // The history of the shown channels as CSV (UTF-8): sample, ms from the first, then each
    // shown quantity in display units.
    std::string HistoryCsv() const;
    // "导出数据": asks for a file and writes HistoryCsv.
    void OnExport();
    // At an x of the frame.
    ScopeReadout Readout(int x) const;

  private:
    int32_t Ratio(int channel) const;
    double DisplayValue(int channel, int32_t sample) const;
    std::string SampleValueText(int channel, int32_t sample) const;
    void ApplyScale(int channel);
    std::vector<ScopeSource> Sources() const;

    const AnalogChannelTable& table_;
    std::array<int, kChannels> quantities_{};
    std::array<int, kChannels> scales_{};
    std::array<uint32_t, kChannels> offsets_{};
};

// Display value text of a scope: up to six significant digits.
std::string ScopeValueText(double value);

}  // namespace vantaro
