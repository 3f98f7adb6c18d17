#include "corvel/core/Exception.h"
#include "corvel/text/markdown/Markdown.h"
#include "tarnwick/convert/Convert.h"

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <mkdio.h>
}

using corvel::text::markdown::Markdown;
using corvel::text::markdown::MarkdownException;
using tarnwick::convert::Convert;

namespace {

// Well past any fixed buffer, small enough for a sanitizer build (its allocator makes
// Discount's growing buffers slow).
constexpr std::size_t kLargeBody = 128 * 1024;

const std::string kPercentBody = "% My Title\n% Jane\n% 2008-05-05\n\nSecond paragraph.\n";

}  // namespace

// Leading "%" lines are the document's title, author and date unless header processing is
// off; the program always turns it off, so they must stay as paragraph text.
TEST(Markdown, PercentLinesStayTextOnlyWithNoHeader)
{
    const std::string html = Convert::markdownToHtml(kPercentBody, Convert::NoHeader);
    EXPECT_NE(html.find("<p>% My Title\n% Jane\n% 2008-05-05</p>"), std::string::npos) << html;
    EXPECT_NE(html.find("<p>Second paragraph.</p>"), std::string::npos) << html;

    Markdown noHeader(kPercentBody, MKD_NOHEADER);
    EXPECT_EQ(noHeader.html(), html);
    EXPECT_EQ(noHeader.title(), "");

    // With header processing on (flags 0, or the old-numbering 0x100, which Discount 2 reads
    // as "no superscript"), the lines vanish into the header fields.
    for (std::uint32_t flags : {0u, 0x100u}) {
        Markdown withHeader(kPercentBody, flags);
        EXPECT_EQ(withHeader.html().find("My Title"), std::string::npos) << flags;
        EXPECT_EQ(withHeader.title(), "My Title") << flags;
        EXPECT_EQ(withHeader.author(), "Jane") << flags;
        EXPECT_EQ(withHeader.date(), "2008-05-05") << flags;
    }
}

TEST(Markdown, RenderingIsRepeatable)
{
    const std::string body = "# Head\n\nSome *text* with a [link](http://example.com/?a=1&b=2).\n\n- one\n- two\n";
    Markdown md(body, MKD_NOHEADER);
    const std::string first = md.html();
    EXPECT_EQ(md.html(), first);
    EXPECT_EQ(md.toString(), first);
    EXPECT_EQ(Convert::markdownToHtml(body, Convert::NoHeader), first);
    EXPECT_EQ(Convert::markdownToHtml(body, Convert::NoHeader), first);
    EXPECT_NE(first.find("<em>text</em>"), std::string::npos) << first;
}

TEST(Markdown, EmptyAndBlankTextsGiveEmptyHtml)
{
    for (const std::string text : {"", "\n", "   \n\n"}) {
        Markdown md(text, MKD_NOHEADER);
        EXPECT_EQ(md.html(), "") << "[" << text << "]";
        EXPECT_EQ(Convert::markdownToHtml(text, Convert::NoHeader), "");
    }
}

// A body far larger than any buffer guess comes back whole, up to its last paragraph, and
// multi-byte UTF-8 survives the copy by length.
TEST(Markdown, LargeBodyIsCopiedWhole)
{
    std::string body;
    const std::string para = "Grüße aus Köln, paragraph text that goes on for a while to fill the page.\n\n";
    while (body.size() < kLargeBody)
        body += para;
    body += "The very last paragraph.\n";
    const std::string html = Convert::markdownToHtml(body, Convert::NoHeader);
    EXPECT_GT(html.size(), body.size());
    const std::string tail = "<p>The very last paragraph.</p>";
    ASSERT_GE(html.size(), tail.size());
    EXPECT_EQ(html.substr(html.size() - tail.size()), tail);
    EXPECT_EQ(html.find('\0'), std::string::npos);
}

TEST(Markdown, DisposeReleasesOnceAndLaterCallsFailCleanly)
{
    Markdown md("text", MKD_NOHEADER);
    md.dispose();
    md.dispose();  // no second release; the destructor must not release again either
    EXPECT_EQ(md.title(), "");
    try {
        md.html();
        FAIL() << "html() after dispose() must throw";
    } catch (const MarkdownException& e) {
        EXPECT_STREQ(e.what(), "corvel.text.markdown.Markdown.Markdown mkd_document failed");
    }
}

// Only "no header" has a meaning for the callers; Discount's own numbers (such as
// MKD_NOHEADER itself) are refused instead of being silently misread.
TEST(Markdown, ConvertRefusesUnknownFlags)
{
    for (int flags : {0x1, 0x10000, 0x101}) {
        EXPECT_THROW(Convert::markdownToHtml("x", flags), corvel::core::IllegalArgumentException) << flags;
    }
    EXPECT_EQ(Convert::markdownToHtml("x", 0), "<p>x</p>");
}
