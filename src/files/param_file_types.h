#pragma once

#include <cstdint>
#include <string>

namespace vantaro {

// What a parameter file of one drive type carries in its header and its name.
struct ParamFileType {
    const char* description;  // the header text, written in GBK
    const char* extension;    // without the point
    const char* saveFilter;   // the upload's save dialog: "KRX通用型(*.krxg)|*.krxg||"
};

// nullptr for a drive type index of 8 or above.
const ParamFileType* ParamFileTypeOf(uint32_t driveType);

// The extension of a path after its last point, or "" when the file name has none.
std::string FileExtension(const std::string& path);

// The drive type whose extension the path has, in any case: the upload accepts "X.KRXG", so
// a file it wrote is read back. 8 for none.
uint32_t DriveTypeOfFile(const std::string& path);

}  // namespace vantaro
