/*
 * Maps each drive type index to its parameter file's header description, file extension and save
 * filter, and maps a file path back to a type by its extension; an index outside the table maps to
 * nothing.
 */
#include "files/param_file_types.h"

#include <strings.h>

#include "config/drive_types.h"

namespace vantaro {

namespace {

constexpr ParamFileType kTypes[kDriveTypeCount] = {
    {"KRX类型通用变频器, 高性能", "krxg", "KRX通用型(*.krxg)|*.krxg||"},
    {"KRX类型供水专用变频器, 供水专用", "krxw", "KRX供水专用(*.krxw)|*.krxw||"},
    {"KRX类型张力卡专用变频器, 张力卡专用", "krxr", "KRX张力卡(*.krxr)|*.krxr||"},
    {"KRX_150类型中频变频器, 高性能,输出频率高", "krxm1", "KRX150中频(*.krxm1)|*.krxm1||"},
    {"KRX_300类型中频变频器, 高性能,输出频率高", "krxm2", "KRX300中频(*.krxm2)|*.krxm2||"},
    {"KRM类型通用变频器, 经济实用", "krmg", "KRM通用型(*.krmg)|*.krmg||"},
    {"KRM类型通用变频器, 经济实用, 输出频率高", "krmm", "KRM中频(*.krmm)|*.krmm||"},
    {"KRS类型通用变频器, 节能专用", "krsg", "KRS通用型(*.krsg)|*.krsg||"},
};

}  // namespace

const ParamFileType* ParamFileTypeOf(uint32_t driveType) {
    return driveType < static_cast<uint32_t>(kDriveTypeCount) ? &kTypes[driveType] : nullptr;
}

std::string FileExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t point = path.find_last_of('.');
    // A point before the last slash belongs to a directory: "/a.b/c" has no extension, while
    // "/a/x.KRXG" gives "KRXG".
    if (point == std::string::npos || (slash != std::string::npos && point < slash)) return "";
    return path.substr(point + 1);
}

uint32_t DriveTypeOfFile(const std::string& path) {
    const std::string extension = FileExtension(path);
    for (uint32_t type = 0; type < static_cast<uint32_t>(kDriveTypeCount); ++type) {
        // Compared ignoring case, so "KRXG" matches the "krxg" of type 0; an empty extension
        // matches no type.
        if (::strcasecmp(extension.c_str(), kTypes[type].extension) == 0) return type;
    }
    return kNoDriveType;
}

}  // namespace vantaro
