// Text helpers built on the regular-expression wrapper.
#pragma once

#include <string>
#include <string_view>

namespace corvel::text::pcre {

// The text without the blanks at the start of each of its lines: every run of spaces, tabs
// and ideographic spaces (U+3000) at the start of the text or after a line feed is removed;
// everything else, line breaks (LF or CR LF) included, stays. A text that is not valid UTF-8
// gives ExecuteTimeException (code ExecuteTimeError::BadUtf8).
std::string stripLeadingBlanks(std::string_view text);

}  // namespace corvel::text::pcre
