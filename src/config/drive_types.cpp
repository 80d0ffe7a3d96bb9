/*
 * Answers drive-type questions from one eight-row table indexed by type: the display text, the
 * function-code sheet and the type code the drive reports. Index lookups fall back for 8 and
 * above.
 */
#include "config/drive_types.h"

namespace vantaro {

namespace {

struct DriveTypeRow {
    const char* text;
    const char* sheet;
    uint16_t typeCode;  // high byte family, low byte variant
};

constexpr DriveTypeRow kDriveTypes[kDriveTypeCount] = {
    {"KRX", "KRX功能码", 0x0001},
    {"KRX-供水卡", "KRX功能码-供水卡", 0x0002},
    {"KRX-张力卡", "KRX功能码-张力卡", 0x0005},
    {"KRX-150", "KRX功能码-中频150", 0x0003},
    {"KRX-300", "KRX功能码-中频300", 0x0004},
    {"KRM", "KRM功能码", 0x0101},
    {"KRM-中频", "KRM功能码-中频", 0x0102},
    {"KRS", "KRS功能码", 0x0201},
};

}  // namespace

const char* DriveTypeText(uint32_t driveType) {
    return driveType < kDriveTypeCount ? kDriveTypes[driveType].text : "无效";
}

const char* FunctionCodeSheetName(uint32_t driveType) {
    return driveType < kDriveTypeCount ? kDriveTypes[driveType].sheet : nullptr;
}

// Linear search over the type codes, which are all distinct: 0x0102 gives 6, and an unlisted code
// gives kNoDriveType.
uint32_t DriveTypeFromCode(uint16_t typeCode) {
    for (uint32_t type = 0; type < kDriveTypeCount; ++type) {
        if (kDriveTypes[type].typeCode == typeCode) return type;
    }
    return kNoDriveType;
}

uint16_t TypeCodeOfDriveType(uint32_t driveType) {
    return driveType < kDriveTypeCount ? kDriveTypes[driveType].typeCode : 0;
}

}  // namespace vantaro
