// Replacement templates: the syntax read by parse, the reduced scanner parseChars, expand.
#include "corvel/text/pcre/RegExp.h"

#include "Thrown.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace corvel::text::pcre;
using corvel::text::pcre::test::thrownBy;

namespace {

// Instructions written compactly: "L:text", "N:12", "G:name".
std::vector<std::string> describe(const RegTemplate& t)
{
    // Any other instruction code shows as "?", which matches no expected entry.
    std::vector<std::string> out;
    for (const RegTInst& i : t.instructions()) {
        switch (i.code) {
        case RegTInst::Literal: out.push_back("L:" + i.text); break;
        case RegTInst::GroupNumber: out.push_back("N:" + std::to_string(i.number)); break;
        case RegTInst::GroupName: out.push_back("G:" + i.text); break;
        default: out.push_back("?"); break;
        }
    }
    return out;
}

// Compiles with Utf8 and matches over the whole subject. A pattern that does not match throws
// logic_error, so a wrong fixture stops the test instead of dereferencing an empty optional.
RegMatch matchOf(const char* pattern, const char* subject)
{
    auto m = RegExp(pattern, CompileTimeOption::Utf8).match(subject, 0, -1, 0);
    if (!m) {
        throw std::logic_error("fixture pattern does not match");
    }
    // The temporary RegExp ends here, but as MatchesOwnTheirSubjectAndPattern shows, the returned
    // match stays usable.
    return *m;
}

}  // namespace

// A backslash takes at most two digits, so "\123" is group 12 followed by the literal "3". \x
// reads two hex digits, or up to eight inside braces, and writes the code point as UTF-8. Escapes
// give separate literals, while plain text stays a single literal. An unknown escape, or an empty
// \g reference, gives its characters as plain text.
TEST(RegTemplate, ParseTable)
{
    struct Case {
        const char* templ;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {"plain text", {"L:plain text"}},
        {"\\1-\\g<y>", {"N:1", "L:-", "G:y"}},
        {"a\\g(12)b", {"L:a", "N:12", "L:b"}},
        {"\\12", {"N:12"}},
        {"\\123", {"N:12", "L:3"}},
        {"\\\\", {"L:\\"}},
        {"\\q", {"L:q"}},
        {"\\t\\n\\r\\a\\b\\v\\f\\e", {"L:\t", "L:\n", "L:\r", "L:\a", "L:\b", "L:\v", "L:\f", "L:\x1b"}},
        {"\\x41\\x{41}", {"L:A", "L:A"}},
        {"\\x4G", {"L:\x04", "L:G"}},
        {"\\x{20AC}", {"L:\xE2\x82\xAC"}},
        {"\\x{7FF}", {"L:\xDF\xBF"}},
        {"\\x{10000}", {"L:\xF0\x90\x80\x80"}},
        {"\\x{10FFFF}", {"L:\xF4\x8F\xBF\xBF"}},
        {"\\x{0000000041}", {"L:x", "L:{0000000041}"}},  // more than eight digits: \x alone
        {"\\cA\\ca\\cZ\\cz", {"L:\x01", "L:\x01", "L:\x1a", "L:\x1a"}},
        {"\\\xC3\xA9", {"L:\xC3\xA9"}},  // the whole character after the backslash
        {"a\\\nb", {"L:a\\\nb"}},        // a backslash before a line feed stays
        {"end\\", {"L:end\\"}},          // as does one at the end
        {"\\g<>\\g()", {"L:g", "L:<>", "L:g", "L:()"}},  // empty references: \g alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(RegTemplate(c.templ)), c.expected) << c.templ;
    }
}

// Code points that cannot be written as UTF-8 (surrogates, and anything above 10FFFF) throw
// "Invalid Code Point" while parsing.
TEST(RegTemplate, ParseRefusesCodePointsWithoutUtf8)
{
    for (const char* templ : {"\\x{D800}", "\\x{DFFF}", "\\x{110000}", "\\x{7FFFFFFF}", "\\x{FFFFFFFF}"}) {
        EXPECT_EQ(thrownBy([&] { RegTemplate t(templ); }).message, "Invalid Code Point") << templ;
    }
}

// \0 is the whole match. Each template is expanded both from its string and from a parsed
// RegTemplate.
TEST(RegTemplate, ExpandTable)
{
    struct Case {
        const char* pattern;
        const char* subject;
        const char* templ;
        const char* expected;
    } cases[] = {
        {"(\\d+)-(?P<y>\\d+)", "12-34", "\\1-\\g<y>", "12-34"},
        {"(\\d+)-(?P<y>\\d+)", "12-34", "\\g(2)/\\g(1)/\\0", "34/12/12-34"},
        {"(a)|(b)", "b", "[\\1][\\2]", "[][b]"},         // a group that took no part adds nothing
        {"(a)", "a", "[\\g<nosuch>]", "[]"},             // as does an unknown name
        {"x", "x", "", ""},
    };
    for (const Case& c : cases) {
        RegMatch m = matchOf(c.pattern, c.subject);
        EXPECT_EQ(m.expand(c.templ), c.expected) << c.templ;
        EXPECT_EQ(m.expand(RegTemplate(c.templ)), c.expected) << c.templ;
    }
}

// The count is checked when expanding, not when parsing. \3, \12 and even \g(99999999999) all
// reach expand and throw there. A built group of -1 is refused the same way, while an unknown name
// expands to "".
TEST(RegTemplate, ExpandRefusesGroupsAboveTheCount)
{
    RegMatch m = matchOf("(a)(b)", "ab");
    EXPECT_EQ(m.expand("\\2"), "b");
    for (const char* templ : {"\\3", "\\12", "\\g(99999999999)"}) {
        EXPECT_EQ(thrownBy([&] { m.expand(templ); }).message, "Group index out of range") << templ;
    }
    RegTemplate built;
    built.addLiteral("<");
    built.addGroup(-1);
    EXPECT_EQ(thrownBy([&] { built.expand(m); }).message, "Group index out of range");
    // clear() empties the instruction list, so only the group name added after it remains.
    built.clear();
    built.addGroupName("x");
    EXPECT_EQ(built.expand(m), "");
    EXPECT_EQ(describe(built), (std::vector<std::string>{"G:x"}));
}

// parseChars folds every plain escape into the running literal, so "a\tb\\c\q" becomes a single
// literal, unlike parse. It has no \x form. It accepts \g<open and \g(7 with no closing bracket at
// the end of the text.
TEST(RegTemplate, ParseCharsTable)
{
    struct Case {
        const char* templ;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {"abc", {"L:abc"}},
        {"a\\tb\\\\c\\q", {"L:a\tb\\cq"}},
        {"\\1-\\g<y>", {"N:1", "L:-", "G:y"}},
        {"x\\g(12)y", {"L:x", "N:12", "L:y"}},
        {"\\123", {"N:12", "L:3"}},
        {"\\1\\2", {"N:1", "N:2"}},
        {"\\x41", {"L:x41"}},  // no \x form
        {"\\g<open", {"G:open"}},
        {"\\g(7", {"N:7"}},
        {"\\9", {"N:9"}},
    };
    for (const Case& c : cases) {
        RegTemplate t;
        t.parseChars(c.templ);
        EXPECT_EQ(describe(t), c.expected) << c.templ;
    }
}

// A trailing backslash, or \g with nothing after it, is "Corrupt Template String". \g followed by
// any other character is "Invalid Group Instruction". A bad or empty number is "Invalid GI", and
// an empty name is "Invalid GN".
TEST(RegTemplate, ParseCharsErrors)
{
    struct Case {
        const char* templ;
        const char* message;
    } cases[] = {
        {"abc\\", "Corrupt Template String"},
        {"\\g", "Corrupt Template String"},
        {"\\g<", "Corrupt Template String"},
        {"\\g(", "Corrupt Template String"},
        {"\\gx", "Invalid Group Instruction"},
        {"\\g(1a)", "Invalid GI"},
        {"\\g()", "Invalid GI"},
        {"\\g<>", "Invalid GN"},
    };
    for (const Case& c : cases) {
        RegTemplate t;
        EXPECT_EQ(thrownBy([&] { t.parseChars(c.templ); }).message, c.message) << c.templ;
    }
    RegTemplate t;
    // An oversized number throws std::out_of_range, which is no RegException, so thrownBy would
    // not catch it. EXPECT_THROW is used instead.
    EXPECT_THROW(t.parseChars("\\g(99999999999)"), std::out_of_range);
}
