#include "tarnwick/convert/Convert.h"

#include "corvel/core/Exception.h"
#include "corvel/text/markdown/Markdown.h"

#include <cstdint>

extern "C" {
#include <mkdio.h>
}

namespace tarnwick::convert {

namespace {

// The only translation from the callers' flag to Discount's option bits. The callers'
// 0x100 is the "no header" bit of the old Discount numbering; in Discount 2.x 0x100 is
// MKD_NOSUPERSCRIPT and the no-header bit is MKD_NOHEADER (0x10000). Passing the number
// through would leave header processing on, and a body whose first lines start with "%"
// would lose them as title, author and date.
std::uint32_t discountFlags(int flags)
{
    if ((flags & ~Convert::NoHeader) != 0)
        throw corvel::core::IllegalArgumentException("markdownToHtml unknown flags");
    std::uint32_t result = 0;
    if (flags & Convert::NoHeader)
        result |= MKD_NOHEADER;
    return result;
}

}  // namespace

std::string Convert::markdownToHtml(const std::string& text, int flags)
{
    corvel::text::markdown::Markdown converter(text, discountFlags(flags));
    return converter.toString();
}

}  // namespace tarnwick::convert
