#pragma once

#include <optional>

namespace vantaro {

class ParamValueTable;

// Consecutive registers of one group that the upload and the download read in one request:
// positions first..last.
struct ParamBlock {
    int group = 0;
    int first = 0;
    int last = 0;
    bool operator==(const ParamBlock&) const = default;
};

// The next block to read from position (group, position) on: groups loaded or without
// definitions are passed, so are hidden parameters; up to 16 positions of consecutive
// registers. Nothing when every group is loaded.
std::optional<ParamBlock> NextParamBlock(const ParamValueTable& table, int group, int position);

}  // namespace vantaro
