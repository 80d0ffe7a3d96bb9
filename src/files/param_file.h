#pragma once

#include <cstdint>
#include <string>

namespace vantaro {

class ParamValueTable;
class Ui;

// A parameter file: a 100-byte header (the drive type index, then its description in GBK)
// and one 8-byte record per parameter that is not hidden: (group << 16) + position, then the
// stored value, each little-endian.
inline constexpr int kParamFileHeaderSize = 100;
inline constexpr int kParamFileRecordSize = 8;

// Writes the table's values (every group loaded) as a file of the drive type. The file is
// replaced only once the new one is complete on the disk. 0, or -1 after the message.
int WriteParamFile(const std::string& path, uint32_t driveType, const ParamValueTable& table,
                   Ui& ui);

// Reads a file of the expected drive type into a table bound to that type's definitions:
// its values, and every group with a record loaded. Records may come in any order, one per
// parameter; a file longer than the largest drive type's is refused before it is read. -1
// after the message, the table cleared.
int ReadParamFile(const std::string& path, uint32_t expectedType, ParamValueTable& table, Ui& ui);

}  // namespace vantaro
