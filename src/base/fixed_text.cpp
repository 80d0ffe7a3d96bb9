/*
 * Walks UTF-8 text one character at a time and converts each through iconv to GBK, either to
 * measure how much fits a byte limit or to build the GBK bytes. When the converter cannot be
 * opened, every multibyte character counts as two bytes and becomes '?'.
 */
#include "base/fixed_text.h"

#include <iconv.h>

#include <algorithm>

namespace vantaro {

namespace {

// Bytes of the UTF-8 character that starts with lead; 1 for a stray byte.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A continuation or invalid lead byte is taken alone, so the walk always advances.
    return 1;
}

// One character at a time from UTF-8 to GBK.
class GbkConverter {
  public:
    GbkConverter() : cd_(iconv_open("GBK", "UTF-8")) {}
    ~GbkConverter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;

    // The GBK bytes of one character; empty when GBK cannot hold it.
    std::string Convert(std::string_view character) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return {};
        char in[4];
        character.copy(in, std::min(character.size(), sizeof in));
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = std::min(character.size(), sizeof in);
        std::size_t outLeft = sizeof out;
        // Resets the converter's shift state so each character converts independently of the one
        // before.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return {};
        }
        return std::string(out, sizeof out - outLeft);
    }

    std::size_t Bytes(std::string_view character) {
        // A one-byte character, ASCII or stray, counts as one without conversion.
        if (character.size() == 1) return 1;
        const std::string bytes = Convert(character);
        return bytes.empty() ? 2 : bytes.size();
    }

  private:
    iconv_t cd_;
};

}  // namespace

std::string FitFixedText(std::string_view utf8, std::size_t maxBytes) {
    GbkConverter counter;
    std::size_t used = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t length = Utf8Length(static_cast<unsigned char>(utf8[pos]));
        // A character cut short by the end of the text takes the bytes that remain.
        if (pos + length > utf8.size()) length = utf8.size() - pos;
        const std::size_t bytes = counter.Bytes(utf8.substr(pos, length));
        // With maxBytes 3, "a中b" keeps "a" (1) and "中" (2 in GBK) and stops before "b", giving
        // "a中".
        if (used + bytes > maxBytes) break;
        used += bytes;
        pos += length;
    }
    return std::string(utf8.substr(0, pos));
}

std::string ToGbk(std::string_view utf8) {
    GbkConverter converter;
    std::string gbk;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t length = Utf8Length(static_cast<unsigned char>(utf8[pos]));
        if (pos + length > utf8.size()) length = utf8.size() - pos;
        const std::string_view character = utf8.substr(pos, length);
        const std::string bytes =
            length == 1 ? std::string(character) : converter.Convert(character);
        gbk += bytes.empty() ? std::string("?") : bytes;
        pos += length;
    }
    return gbk;
}

}  // namespace vantaro
