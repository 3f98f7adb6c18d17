// Escaping of text placed inside an HTML attribute value.
#pragma once

#include <string>
#include <string_view>

namespace corvel::text {

// The text with &, <, >, " and ' written as character references.
inline std::string escapeAttribute(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace corvel::text
