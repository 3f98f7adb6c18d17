// White space as the program's text files and records understand it: blank, tab, line feed,
// vertical tab, form feed and carriage return (bytes 9 to 13 and 32).
#pragma once

#include <string>
#include <string_view>

namespace corvel::text {

constexpr bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without white space at either end.
inline std::string trimmed(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace corvel::text
