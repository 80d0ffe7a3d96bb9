#pragma once

#include <cstddef>
#include <cstdint>

namespace vantaro {

// CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001; zero bytes give 0xFFFF.
uint16_t Crc16(const uint8_t* bytes, size_t count);
// Modbus LRC: two's complement of the 8-bit sum; zero bytes give 0.
uint8_t Lrc(const uint8_t* bytes, size_t count);

}  // namespace vantaro
