#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantaro {

// A stored value as the user reads it: ratio 1 "%d", 10 "%0.1f", 100 "%0.2f", any other
// "%0.3f" of value / |ratio|. Never called with ratio 0.
std::string FormatScaledValue(int32_t ratio, int32_t value);

inline constexpr const char* kIllegalHexInputText = "输入中包含非法字符,转换失败,请重新输入";

// Up to four hexadecimal digits of an editor; empty text is 0. nullopt for any other
// character (the editor then shows kIllegalHexInputText).
std::optional<uint32_t> ParseHexInput(const std::string& text);
// A typed fraction as the raw value: single precision times |ratio|, truncated toward zero.
int32_t FractionToValue(float typed, int32_t ratio);
// The value an enumeration line stands for ("3:加速" gives 3); nullopt leaves it unchanged.
std::optional<int32_t> EnumLineValue(const std::string& line);

// The editors' messages when ValidateRange refuses a value.
std::string RangeMessageInteger(int32_t min, int32_t max);
std::string RangeMessageHex(int32_t min, int32_t max);
std::string RangeMessageFraction(int32_t min, int32_t max, int32_t ratio);

}  // namespace vantaro
