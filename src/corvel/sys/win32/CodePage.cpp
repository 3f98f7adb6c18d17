/*
 * Builds zero-terminated and double-zero-terminated UTF-16 buffers; the UTF-8 overloads convert
 * first, and empty input maps to nullopt.
 */
#include "corvel/sys/win32/CodePage.h"

#include "corvel/text/convert/Utf.h"

namespace corvel::sys::win32 {

std::optional<std::u16string> toString16z(const std::u16string& text)
{
    if (text.empty())
        return std::nullopt;
    // A text already ending in 0 is returned as it is and gains no second zero.
    if (text.back() == 0)
        return text;
    std::u16string out = text;
    out.push_back(0);
    return out;
}

std::optional<std::u16string> toString16z(const std::string& text)
{
    return toString16z(corvel::text::convert::toUtf16(text));
}

std::optional<std::u16string> doubleZeroList(const std::u16string& text)
{
    if (text.empty())
        return std::nullopt;
    // Only two trailing zeros count as done; "a\0" (two units) gets two more and becomes four
    // units.
    if (text.size() >= 2 && text[text.size() - 1] == 0 && text[text.size() - 2] == 0)
        return text;
    std::u16string out = text;
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::optional<std::u16string> doubleZeroList(const std::string& text)
{
    return doubleZeroList(corvel::text::convert::toUtf16(text));
}

}  // namespace corvel::sys::win32
