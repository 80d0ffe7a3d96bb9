/*
 * Computes the two Modbus frame checks over the first count bytes: the CRC-16 that RTU frames
 * carry and the LRC that ASCII frames carry.
 */
#include "comm/checksum.h"

namespace vantaro {

uint16_t Crc16(const uint8_t* bytes, size_t count) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            // Shifting right and XORing 0xA001 when the low bit was set is the reflected form of
            // polynomial 0x8005, so each byte is taken low bit first.
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

uint8_t Lrc(const uint8_t* bytes, size_t count) {
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    // Negating the 8-bit sum makes the data plus its LRC add up to 0 modulo 256: a sum of 0x10
    // gives 0xF0.
    return static_cast<uint8_t>(-sum);
}

}  // namespace vantaro
