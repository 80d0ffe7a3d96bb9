#pragma once

#include <cstdint>

namespace vantaro {

// Drive type indexes 0..7; 8 means no drive.
inline constexpr int kDriveTypeCount = 8;
inline constexpr uint32_t kNoDriveType = 8;

// "KRX" ... "KRS", and "无效" for 8 and above.
const char* DriveTypeText(uint32_t driveType);
// The function-code sheet of a drive type ("KRX功能码" ...); nullptr for 8 and above.
const char* FunctionCodeSheetName(uint32_t driveType);
// The drive type index of a type code read from register 0x3016; 8 for an unknown code.
uint32_t DriveTypeFromCode(uint16_t typeCode);
// The type code a drive of this type reports; 0 for 8 and above.
uint16_t TypeCodeOfDriveType(uint32_t driveType);

}  // namespace vantaro
