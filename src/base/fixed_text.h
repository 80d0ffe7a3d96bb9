#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantaro {

// Texts of the tables come from fixed GBK fields of 100 bytes, terminator included.
inline constexpr std::size_t kFixedTextBytes = 99;

// The longest leading part of a UTF-8 text whose GBK form takes at most maxBytes, cut only
// between characters. A character GBK cannot hold counts as two bytes.
std::string FitFixedText(std::string_view utf8, std::size_t maxBytes = kFixedTextBytes);

// The GBK bytes of a UTF-8 text, for fields that leave the tool in GBK; a character GBK cannot
// hold becomes '?'.
std::string ToGbk(std::string_view utf8);

}  // namespace vantaro
