// UTF-8 / UTF-16 / UTF-32 conversions. The program's texts are UTF-8 std::string; these turn
// them into the other forms where a caller needs code units or code points. Malformed input is
// replaced by U+FFFD rather than failing. They sit below corvel so that the platform stand-ins
// (platform/win32) may use them without including corvel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

std::string toUtf8(std::u16string_view text);
std::string toUtf8(std::u32string_view text);
std::u16string toUtf16(std::string_view text);
std::u32string toUtf32(std::string_view text);
// The code point whose UTF-8 form starts at text[i] (i below the size), moving i past it; none
// for a malformed sequence (a stray or cut-off byte, an overlong form, a surrogate, a value
// beyond U+10FFFF), moving i past its first byte only.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& i);

// The text up to the first zero byte, not copied; null gives the empty text.
std::string_view fromStringz(const char* p);
// A UTF-8 copy of the UTF-16 text up to the first zero unit; null gives the empty text.
std::string fromString16z(const char16_t* p);

}  // namespace platform::text
