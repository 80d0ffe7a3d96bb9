/*
 * Converts parameter values between the raw integers stored for a drive and the text the page and
 * editors show or take: scaled display, hexadecimal and fraction input, enumeration lines and
 * range messages. Every function here is stateless, and each one that scales uses the ratio's
 * magnitude, so its sign plays no part in the result.
 */
#include "params/value_format.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/format_text.h"
#include "config/cell_numbers.h"

namespace vantaro {

namespace {

constexpr std::size_t kMaxHexDigits = 4;
constexpr const char* kFullWidthColon = "：";

// The sign is dropped: ratio -10 and ratio 10 both scale by 10.
uint16_t Magnitude(int32_t ratio) {
    return static_cast<uint16_t>(std::abs(ratio));
}

}  // namespace

std::string FormatScaledValue(int32_t ratio, int32_t value) {
    const uint16_t r = Magnitude(ratio);
    // Ratio 0 prints the raw integer, the same as ratio 1.
    if (r == 1 || r == 0) return FormatText("%d", value);
    // Value 1234 gives "123.4" with ratio 10, "12.34" with ratio 100, and "1.234" with ratio 1000
    // through the last line.
    if (r == 10) return FormatText("%0.1f", value * 0.1);
    if (r == 100) return FormatText("%0.2f", value * 0.01);
    return FormatText("%0.3f", static_cast<double>(value) / r);
}

std::optional<uint32_t> ParseHexInput(const std::string& text) {
    // Text longer than four characters is refused before any digit is read, so a result never
    // exceeds 0xFFFF; empty text skips the loop and yields 0.
    if (text.size() > kMaxHexDigits) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        // A negative digit value marks a character that is not a hexadecimal digit.
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

int32_t FractionToValue(float typed, int32_t ratio) {
    // The product is taken in single precision: 1.25 typed with ratio 100 gives 125, and -1.55
    // with ratio 10 gives -15 after truncation toward zero.
    const float product = typed * static_cast<float>(Magnitude(ratio));
    // A NaN product gives 0 instead of reaching the cast.
    if (std::isnan(product)) return 0;
    // Held within 32 bits so that the truncation stays defined.
    if (product >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    // The upper test uses the largest float below 2^31, so any larger product saturates to
    // INT32_MAX; -2^31 is exactly representable, so the lower test saturates only products at or
    // below INT32_MIN.
    if (product <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

std::optional<int32_t> EnumLineValue(const std::string& line) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string number = line.substr(0, colon);
    // A line starting with an ASCII colon takes its number from the text before the first
    // full-width colon instead.
    if (colon == 0) {
        const auto wide = line.find(kFullWidthColon);
        if (wide == std::string::npos || wide == 0) return std::nullopt;
        number = line.substr(0, wide);
    }
    // strtol reads the leading decimal digits and stops at the first other character, so "12:x"
    // gives 12 and text with no digits gives 0.
    return static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 10));
}

std::string RangeMessageInteger(int32_t min, int32_t max) {
    return FormatText("输入值非法,应该在%d与%d之间", min, max);
}

std::string RangeMessageHex(int32_t min, int32_t max) {
    // The bounds are cast to unsigned for %X, so -1 prints as FFFFFFFF.
    return FormatText("输入值非法,应该在%X与%X之间", static_cast<unsigned>(min),
                      static_cast<unsigned>(max));
}

std::string RangeMessageFraction(int32_t min, int32_t max, int32_t ratio) {
    // Ratio 0 falls back to scale 1; %f prints six decimals, so min 5 and max 1000 with ratio 100
    // read 0.050000 and 10.000000.
    const double scale = Magnitude(ratio) != 0 ? Magnitude(ratio) : 1;
    return FormatText("输入值非法,应该在%f与%f之间", min / scale, max / scale);
}

}  // namespace vantaro
