#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vantaro {

class FunctionCodeTable;

// A parameter a search found.
struct ParamMatch {
    int group = 0;
    int position = 0;
    std::string code;  // "P%X.%02d" of group and sub-code
    std::string name;
};

inline constexpr std::size_t kMaxParamMatches = 50;

// The parameters of one drive type that a query names, at most kMaxParamMatches: first the
// one whose code it is, then those whose name holds it (ASCII letters in either case). A code
// is the group's hexadecimal digit and the sub-code: "P0.08", "p0.8", "0.08", "P00.08", or
// compact with "P" and at least two digits, "p008", "PA01". A blank query finds nothing.
std::vector<ParamMatch> FindParameters(const FunctionCodeTable& table, const std::string& query);

}  // namespace vantaro
