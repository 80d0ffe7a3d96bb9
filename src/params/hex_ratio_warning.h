#pragma once

#include <utility>
#include <vector>

namespace vantaro {

struct FunctionCodeDef;
class Ui;

// A hexadecimal parameter is shown only with ratio 1. A list asks for its cells at every
// repaint, so the message is posted, to be shown after the paint, once per parameter until
// Reset.
class HexRatioWarning {
  public:
    // True when the parameter's value cannot be shown.
    bool Refuses(const FunctionCodeDef& def, int group, int position, Ui& ui);
    void Reset() { shown_.clear(); }

  private:
    std::vector<std::pair<int, int>> shown_;
};

}  // namespace vantaro
