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

// The text with every white-space character removed, wherever it stands.
inline std::string withoutBlanks(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!isBlank(c))
            out.push_back(c);
    return out;
}

// Calls f(key, value) for every "key=value" line of the text, in order: lines end at line
// feeds and are trimmed; empty lines, lines starting with "#" and lines without "=" are
// skipped; the line splits at its first "=", both sides trimmed. The form of the dictionaries
// and of the link lists.
template <class F>
void forEachKeyValueLine(std::string_view text, F&& f)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        f(trimmed(std::string_view(line).substr(0, eq)), trimmed(std::string_view(line).substr(eq + 1)));
    }
}

}  // namespace corvel::text
