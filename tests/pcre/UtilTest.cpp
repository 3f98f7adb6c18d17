// Line-start blank stripping, as the Strip Redundant Space command uses it.
#include "corvel/text/pcre/Util.h"

#include "corvel/text/pcre/RegExp.h"

#include <gtest/gtest.h>

using namespace corvel::text::pcre;

TEST(StripLeadingBlanks, Table)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  a\n\t\tb\n\xE3\x80\x80" "c", "a\nb\nc"},
        {"  a\r\n\t\tb\r\n\xE3\x80\x80" "c", "a\r\nb\r\nc"},
        {"a  b\n x \t y", "a  b\nx \t y"},          // blanks inside a line stay
        {"a\n  \t\nb", "a\n\nb"},                   // a line of blanks keeps its line feed
        {"a\r\n \t\r\nb", "a\r\n\r\nb"},
        {"\n\n", "\n\n"},
        {"", ""},
        {"a\r  b", "a\r  b"},                       // a lone CR does not start a line
        {" \xC2\xA0" "x", "\xC2\xA0" "x"},          // a no-break space is not stripped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stripLeadingBlanks(c.text), c.expected) << c.text;
    }
}

TEST(StripLeadingBlanks, InvalidUtf8IsAnExecutionError)
{
    try {
        stripLeadingBlanks("  a\n\xFF");
        FAIL();
    } catch (const ExecuteTimeException& e) {
        EXPECT_EQ(e.code(), ExecuteTimeError::BadUtf8);
    }
}
