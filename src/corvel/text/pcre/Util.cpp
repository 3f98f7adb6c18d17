#include "corvel/text/pcre/Util.h"

#include "corvel/text/pcre/RegExp.h"

namespace corvel::text::pcre {

std::string stripLeadingBlanks(std::string_view text)
{
    // Multi-line, at a line start, one or more of: space, U+3000 (E3 80 80), tab.
    static constexpr char blanksAtLineStart[] = "(?m)^[ \xE3\x80\x80\t]+";
    RegExp blanks(blanksAtLineStart, CompileTimeOption::Utf8);
    return blanks.replace(text, std::string_view(), 0);
}

}  // namespace corvel::text::pcre
