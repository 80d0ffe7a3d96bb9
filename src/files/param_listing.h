#pragma once

#include <string>
#include <vector>

namespace vantaro {

class ParamValueTable;

// One parameter as a listing shows it: the code by its sub-code, the name, the value and the
// default in display units (an enumeration by the text of its line), whether they differ, and
// whether the value lies outside the parameter's bounds (the reader lets that pass for a
// parameter that is not freely readable).
struct ParamListingRow {
    std::string code;
    std::string name;
    std::string value;
    std::string defaultValue;
    bool differs = false;
    bool outOfRange = false;
};

// Every parameter of the loaded groups that is not hidden, in group and position order.
std::vector<ParamListingRow> ListParameters(const ParamValueTable& table);

// The rows as lines of tab-separated columns under a header line.
std::string ListingText(const std::vector<ParamListingRow>& rows);
// The rows as CSV (RFC 4180: CR LF line ends, fields quoted where they must be) under a
// header line, in UTF-8.
std::string ListingCsv(const std::vector<ParamListingRow>& rows);

}  // namespace vantaro
