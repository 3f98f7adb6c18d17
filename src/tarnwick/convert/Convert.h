// The one place where the engine and the window turn a node's Markdown text into HTML.
// Each call makes its own converter and releases it before returning, also on failure;
// nothing is cached. A converter failure leaves as corvel::text::markdown::MarkdownException
// and is not logged here: the caller's catch decides.
#pragma once

#include <string>

namespace tarnwick::convert {

class Convert {
public:
    // The caller's flag for "leading '%' lines are ordinary text, not a title/author/date
    // header". Every caller passes it. It is the program's own value, not Discount's: see
    // markdownToHtml.
    static constexpr int NoHeader = 0x100;

    // flags: 0 or NoHeader. Throws corvel::core::IllegalArgumentException for any other bit,
    // so that a value meant for another Discount version is refused instead of misread.
    static std::string markdownToHtml(const std::string& text, int flags);
};

}  // namespace tarnwick::convert
