// Compiling, single matches, iteration, matchAll, split and replace of RegExp.
#include "corvel/text/pcre/RegExp.h"

#include "Thrown.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvel::text::pcre;
using corvel::text::pcre::test::thrownBy;
using corvel::text::pcre::test::Thrown;
using Groups = std::vector<std::optional<std::string>>;
using C = CompileTimeOption;
using E = ExecuteTimeOption;

namespace {

// Every group of a match, no value for a group that took no part.
Groups groupsOf(const RegMatch& m)
{
    Groups out;
    for (unsigned g = 0; g <= static_cast<unsigned>(m.groupCount()); ++g) {
        // A negative start marks a group that took no part. It becomes nullopt here, whereas
        // group() itself gives "" for it. The loop runs to groupCount inclusive, because group 0
        // is the whole match.
        out.push_back(m.start(g) < 0 ? std::nullopt : std::optional<std::string>(m.group(g)));
    }
    return out;
}

// The code of the ExecuteTimeException that f throws.
template <typename F>
std::optional<int> executeCodeOf(F&& f)
{
    // If f throws some other RegException, or nothing at all (message "(nothing thrown)"), the
    // EXPECT fails and the code returned is nullopt.
    Thrown t = thrownBy(f);
    EXPECT_EQ(t.message, "PCRE Execute Time Exception");
    return t.code;
}

}  // namespace

// Counts only capturing groups: "(?:b)" adds none. With NoAutoCapture, plain parentheses stop
// capturing and only the named group counts, so "(a)(?<n>b)" gives 1.
TEST(RegExp, CompileKeepsPatternOptionsAndGroupCount)
{
    struct Case {
        const char* pattern;
        int options;
        int groups;
    } cases[] = {
        {"abc", 0, 0},
        {"(\\d+)-(?P<y>\\d+)", C::Utf8, 2},
        {"(a)(?:b)(?<n>c)", 0, 2},
        {"(a)(?<n>b)", C::NoAutoCapture, 1},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        RegExp re = RegExp::create(c.pattern, c.options);
        EXPECT_EQ(re.pattern(), c.pattern);
        EXPECT_EQ(re.options(), c.options);
        EXPECT_EQ(re.groupCount(), c.groups) << c.pattern;
    }
    // A default RegExp reports an empty pattern and zero groups without ever compiling.
    RegExp none;
    EXPECT_EQ(none.pattern(), "");
    EXPECT_EQ(none.groupCount(), 0);
}

// The exception carries PCRE2's error number, its message and the offset where compiling stopped.
// For "ab(c" that offset is 4, the pattern's length, where the closing parenthesis is missing.
TEST(RegExp, CompileErrorsCarryPcre2CodeTextAndOffset)
{
    try {
        RegExp re("ab(c", 0);
        FAIL();
    } catch (const CompileTimeException& e) {
        EXPECT_EQ(e.code(), 114);
        EXPECT_STREQ(e.what(), "missing closing parenthesis");
        EXPECT_EQ(e.offset(), 4);
    }
    // Bits PCRE2 cannot honour at compile time: an execution-only bit, an impossible
    // newline value, both \R conventions at once.
    for (int options : {E::NotBol, 0x00600000, C::BsrAnyCrLf | C::BsrUnicode}) {
        try {
            // Each of the three option sets is refused when compiling, with PCRE2 error 117,
            // instead of being ignored.
            RegExp re("a", options);
            FAIL() << options;
        } catch (const CompileTimeException& e) {
            EXPECT_EQ(e.code(), 117) << options;
            EXPECT_STREQ(e.what(), "unrecognised compile-time option bit(s)");
        }
    }
}

// study() before compile() is a CompileTimeException with code and offset both -1. A second
// compile() throws and leaves the first pattern in place.
TEST(RegExp, CompileOnlyOnceAndStudyNeedsACompiledPattern)
{
    RegExp re;
    try {
        re.study();
        FAIL();
    } catch (const CompileTimeException& e) {
        EXPECT_EQ(e.code(), -1);
        EXPECT_EQ(e.offset(), -1);
    }
    re.compile("a+", 0);
    EXPECT_NO_THROW(re.study());
    EXPECT_EQ(thrownBy([&] { re.compile("b", 0); }).message, "Can compile only once");
    EXPECT_EQ(re.pattern(), "a+");
}

// Each row calls match(subject, start, end, options). An end of -1, or one at or past the length,
// searches everything, and a smaller end cuts the search. For example, "b" in "abc" lies at 1..2,
// so end 1 misses it while end 2 finds it.
TEST(RegExp, MatchTable)
{
    struct Case {
        const char* pattern;
        int compileOptions;
        std::string subject;
        int start;
        int end;
        int options;
        std::optional<Groups> expected;  // no value: no match
    } cases[] = {
        {"(\\d+)-(\\d+)", 0, "ab 12-34 x", 0, -1, 0, Groups{"12-34", "12", "34"}},
        {"(a)|(b)", 0, "b", 0, -1, 0, Groups{"b", std::nullopt, "b"}},
        {"(a)(x)?", 0, "a", 0, -1, 0, Groups{"a", "a", std::nullopt}},
        {"b", 0, "abc", 0, -1, 0, Groups{"b"}},
        {"b", 0, "abc", 0, 0, 0, std::nullopt},   // end 0 searches nothing ...
        {"x*", 0, "abc", 0, 0, 0, Groups{""}},    // ... but the empty text
        {"b", 0, "abc", 0, 1, 0, std::nullopt},
        {"b", 0, "abc", 0, 2, 0, Groups{"b"}},
        {"b", 0, "abc", 0, 3, 0, Groups{"b"}},    // not below the length: all
        {"a", 0, "aba", 1, -1, 0, Groups{"a"}},
        {"ABC", C::Caseless, "xabc", 0, -1, 0, Groups{"abc"}},
        {".", C::Utf8, "\xC3\xA9x", 0, -1, 0, Groups{"\xC3\xA9"}},
        {".", 0, "\xC3\xA9x", 0, -1, 0, Groups{"\xC3"}},
        {"^b", 0, "a\nb", 0, -1, 0, std::nullopt},
        {"^b", C::Multiline, "a\nb", 0, -1, 0, Groups{"b"}},
        {"^b", C::Multiline | C::NewlineCrLf, "a\nb", 0, -1, 0, std::nullopt},
        {"^b", C::Multiline | C::NewlineCrLf, "a\r\nb", 0, -1, 0, Groups{"b"}},
        {"^b", C::Multiline | C::NewlineCr, "a\rb", 0, -1, 0, Groups{"b"}},
        {"a.c", C::DotAll, "a\nc", 0, -1, 0, Groups{"a\nc"}},
        {"a+", C::Ungreedy, "aaa", 0, -1, 0, Groups{"a"}},
        {"^a", 0, "a", 0, -1, E::NotBol, std::nullopt},
        {"b", 0, "ab", 0, -1, E::Anchored, std::nullopt},
        {"b", 0, "ab", 1, -1, E::Anchored, Groups{"b"}},
        {"a?", 0, "b", 0, -1, E::NotEmpty, std::nullopt},
        {"^$", 0, "", 0, -1, 0, Groups{""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.subject);
        RegExp re(c.pattern, c.compileOptions);
        auto m = re.match(c.subject, c.start, c.end, c.options);
        ASSERT_EQ(m.has_value(), c.expected.has_value());
        if (m) {
            EXPECT_EQ(groupsOf(*m), *c.expected);
            // startOffset is the start that was asked for, not where the match begins. "a"
            // searched from 1 in "aba" is found at 2, yet startOffset is 1.
            EXPECT_EQ(m->startOffset(), c.start);
            EXPECT_EQ(m->options(), c.options);
            EXPECT_EQ(m->regExp().pattern(), c.pattern);
        }
    }
}

// endLimit is the searched length: the subject's 10 bytes when end is -1, or the given 4. With end
// 4, "12-34" is seen as "12-3", so greedy \d+ gives group 2 as "3".
TEST(RegExp, MatchRecordsOffsetsAndSearchedLength)
{
    RegExp re("(\\d+)-(?P<y>\\d+)", C::Utf8);
    auto m = re.match("ab 12-34 x", 0, -1, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->endLimit(), 10);
    // 0u, not 0: a literal 0 is also a null pointer constant and could select the overload that
    // takes a group name.
    EXPECT_EQ(m->start(0u), 3);
    EXPECT_EQ(m->end(0u), 8);
    EXPECT_EQ(m->start("y"), 6);
    EXPECT_EQ(m->end("y"), 8);
    EXPECT_EQ(m->group("y"), "34");
    EXPECT_EQ(m->at(1), "12");
    auto limited = re.match("12-34", 0, 4, 0);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->endLimit(), 4);
    EXPECT_EQ(limited->group(2), "3");
}

// Every case throws "PCRE Execute Time Exception" with a classic code. Starts outside 0..length (4
// or -1 on a 3-byte subject) give BadOffset. A start inside a multi-byte character gives
// BadUtf8Offset. A partial match is reported as the error Partial, not as a match.
TEST(RegExp, ExecutionErrorsUseClassicCodes)
{
    struct Case {
        const char* pattern;
        int compileOptions;
        std::string subject;
        int start;
        int options;
        int code;
    } cases[] = {
        {"a", 0, "abc", 4, 0, ExecuteTimeError::BadOffset},
        {"a", 0, "abc", -1, 0, ExecuteTimeError::BadOffset},
        {"a", 0, "abc", 0, 0x00100000, ExecuteTimeError::BadOption},  // per-match newline
        {"a", C::Utf8, "a\xFF", 0, 0, ExecuteTimeError::BadUtf8},
        {"a", C::Utf8, "\xC3\xA9", 1, 0, ExecuteTimeError::BadUtf8Offset},
        {"abc", 0, "xab", 0, E::PartialSoft, ExecuteTimeError::Partial},
        {"abc", 0, "xab", 0, E::PartialHard, ExecuteTimeError::Partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        RegExp re(c.pattern, c.compileOptions);
        EXPECT_EQ(executeCodeOf([&] { re.match(c.subject, c.start, -1, c.options); }), c.code);
    }
    RegExp uncompiled;
    // An uncompiled RegExp gives the Null code through both match and matchAll.
    EXPECT_EQ(executeCodeOf([&] { uncompiled.match("a", 0, -1, 0); }), ExecuteTimeError::Null);
    EXPECT_EQ(executeCodeOf([&] { uncompiled.matchAll("a", 0); }), ExecuteTimeError::Null);
}

// Indexes above groupCount throw. An unknown name behaves differently: group() gives "", start()
// and end() throw "Error group name", and groupNumber returns the NoSubstring code instead of
// throwing.
TEST(RegExp, GroupIndexAndNameChecks)
{
    RegExp re("(a)(?<n>b)?", 0);
    auto m = re.match("a", 0, -1, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->groupCount(), 2);
    EXPECT_EQ(m->group(2), "");  // took no part ...
    EXPECT_EQ(m->start(2), -1);  // ... which its start tells
    EXPECT_EQ(thrownBy([&] { m->group(3); }).message, "Group index out of range");
    EXPECT_EQ(thrownBy([&] { m->at(3); }).message, "Group index out of range");
    EXPECT_EQ(thrownBy([&] { m->start(3); }).message, "Group index out of range");
    EXPECT_EQ(thrownBy([&] { m->end(3); }).message, "Group index out of range");
    EXPECT_EQ(m->group("missing"), "");
    EXPECT_EQ(thrownBy([&] { m->start("missing"); }).message, "Error group name");
    EXPECT_EQ(thrownBy([&] { m->end("missing"); }).message, "Error group name");
    EXPECT_EQ(re.groupNumber("n"), 2);
    EXPECT_EQ(re.groupNumber("missing"), ExecuteTimeError::NoSubstring);

    // With DupNames two groups share "d", and groupNumber answers with the first of them, 1.
    RegExp dup("(?<d>x)|(?<d>y)", C::DupNames);
    EXPECT_EQ(dup.groupNumber("d"), 1);
}

// Both the RegExp and the subject end inside the block, after the subject has been overwritten.
// The match and the iterator still see "key=value", and the iterator's first next() only runs
// after that.
TEST(RegExp, MatchesOwnTheirSubjectAndPattern)
{
    std::optional<RegMatch> m;
    std::optional<RegIter> iter;
    {
        std::string subject = "key=value";
        RegExp re("(\\w+)=(\\w+)", 0);
        m = re.match(subject, 0, -1, 0);
        iter = re.iterate(subject, 0, 0, 0);
        subject.assign(subject.size(), '#');
    }
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(2), "value");
    EXPECT_EQ(m->subject(), "key=value");
    EXPECT_EQ(m->regExp().groupCount(), 2);
    auto next = iter->next();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->group(1), "key");
}

// An empty view, a null char pointer and a null shared_ptr are all read as the empty text. "^$"
// therefore matches each of them, and replace returns "".
TEST(RegExp, EmptyAndNullSubjectsAreTheEmptyText)
{
    RegExp re("^$", 0);
    EXPECT_TRUE(re.match(std::string_view(), 0, -1, 0));
    // The cast selects the const char* overload; a bare nullptr could fit more than one overload.
    EXPECT_TRUE(re.match(static_cast<const char*>(nullptr), 0, -1, 0));
    EXPECT_TRUE(re.match(std::shared_ptr<const std::string>(), 0, -1, 0));
    EXPECT_EQ(RegExp("a", 0).replace(std::string_view(), "b", 0), "");
}

// iterate(subject, start, end, options): an end of 0, a negative end or one past the length all
// search the whole subject. End 5 sees "a1b22", and end 4 sees "a1b2", cutting "22" to "2". Start
// 2 skips the "1".
TEST(RegExp, IterateWalksMatchesWithinItsEnd)
{
    RegExp re("\\d+", 0);
    struct Case {
        int start;
        int end;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 0, {"1", "22", "333"}},   // end 0: the whole subject
        {0, -5, {"1", "22", "333"}},
        {0, 99, {"1", "22", "333"}},
        {0, 5, {"1", "22"}},
        {0, 4, {"1", "2"}},
        {2, 0, {"22", "333"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        RegIter iter = re.iterate("a1b22c333", c.start, c.end, 0);
        EXPECT_EQ(iter.start(), c.start);
        std::vector<std::string> seen;
        while (auto m = iter.next()) {
            seen.emplace_back(m->group(0u));
        }
        EXPECT_EQ(seen, c.expected);
        // Once the walk has run out, next() stays empty. reset() then begins again from the
        // iterator's start.
        EXPECT_FALSE(iter.next());
        iter.reset();
        ASSERT_TRUE(iter.next());
    }
}

// forEach returns the first non-zero result of the callback and stops there. The match "2" is the
// second one, so it returns 7 after two calls.
TEST(RegExp, ForEachStopsAtTheFirstNonZeroResult)
{
    RegIter iter = RegExp("\\d", 0).iterate("1a2b3", 0, 0, 0);
    int calls = 0;
    EXPECT_EQ(iter.forEach([&](RegMatch& m) { ++calls; return m.group(0u) == "2" ? 7 : 0; }), 7);
    EXPECT_EQ(calls, 2);
    calls = 0;
    // Rather than going on after "2", the second forEach visits all three digits.
    EXPECT_EQ(iter.forEach([&](RegMatch&) { ++calls; return 0; }), 0);  // starts again from the start
    EXPECT_EQ(calls, 3);
}

// matchAll returns every match in subject order, and an empty vector when nothing matches. A
// subject with 100 matches returns all 100.
TEST(RegExp, MatchAllFindsEveryMatchInOrder)
{
    RegExp re("(\\d+)", 0);
    auto all = re.matchAll("a1b22c333", 0);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].group(1), "22");
    // The third match, "333", begins at offset 6 in "a1b22c333".
    EXPECT_EQ(all[2].start(0u), 6);
    std::string many;
    for (int i = 0; i < 100; ++i) {
        many += "x" + std::to_string(i);
    }
    EXPECT_EQ(re.matchAll(many, 0).size(), 100u);
    EXPECT_TRUE(re.matchAll("none", 0).empty());
}

// split keeps the text between matches and puts each match's captured groups after the piece
// before it. A group that took no part gives "". Tracing "(x)|(y)" on "axbyc" gives "a", "x", "",
// then "b", "", "y", then "c". A trailing separator leaves an empty last piece, and an empty
// subject gives one empty piece.
TEST(RegExp, SplitTable)
{
    struct Case {
        const char* pattern;
        const char* subject;
        std::vector<std::string> expected;
    } cases[] = {
        {"(\\d+)", "a1b22c", {"a", "1", "b", "22", "c"}},
        {"\\d+", "abc", {"abc"}},
        {"\\d+", "", {""}},
        {",", "a,,b,", {"a", "", "b", ""}},
        {"(x)|(y)", "axbyc", {"a", "x", "", "b", "", "y", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegExp(c.pattern, 0).split(c.subject, 0), c.expected) << c.pattern << " on " << c.subject;
    }
}

// Each match is replaced by the template expanded against it. Both the string form and the
// RegTemplate form must give the same result, and an empty template deletes the match.
TEST(RegExp, ReplaceTable)
{
    struct Case {
        const char* pattern;
        const char* subject;
        const char* templ;
        const char* expected;
    } cases[] = {
        {"(\\w+)@(\\w+)", "ann@home, bob@work", "\\2 at \\1", "home at ann, work at bob"},
        {"\\d+", "no digits", "#", "no digits"},
        {"\\d+", "", "#", ""},
        {"\\d", "a1b2", "", "ab"},
        {"(?P<w>o+)", "foo boo", "<\\g<w>>", "f<oo> b<oo>"},
    };
    for (const Case& c : cases) {
        RegExp re(c.pattern, C::Utf8);
        EXPECT_EQ(re.replace(c.subject, c.templ, 0), c.expected) << c.pattern;
        EXPECT_EQ(re.replace(c.subject, RegTemplate(c.templ), 0), c.expected) << c.pattern;
    }
    RegExp digits("\\d+", 0);
    // The callback form uses the returned string as each match's replacement.
    std::string longer = digits.replace("a1b22", [](const RegMatch& m) { return "[" + std::string(m.group(0u)) + "]"; }, 0);
    EXPECT_EQ(longer, "a[1]b[22]");
}

// Every walk must stop here, so each one throws instead of stepping forward or looping. matchAll,
// split and replace throw outright, while the iterator gets one good match first and throws on the
// second next().
TEST(RegExp, EmptyMatchAtTheSearchPositionStopsEveryWalk)
{
    RegExp re("a?", 0);  // "a" at 0, then the empty text at 1
    const char* subject = "ab";
    EXPECT_EQ(thrownBy([&] { re.matchAll(subject, 0); }).message, "Unlimited iteration");
    EXPECT_EQ(thrownBy([&] { re.split(subject, 0); }).message, "Unlimited iteration");
    EXPECT_EQ(thrownBy([&] { re.replace(subject, "x", 0); }).message, "Unlimited iteration");
    RegIter iter = re.iterate(subject, 0, 0, 0);
    EXPECT_TRUE(iter.next());
    EXPECT_EQ(thrownBy([&] { iter.next(); }).message, "Unlimited iteration");
}

// A walk has PCRE2 check the subject's UTF-8 once; the later searches must still meet what
// that check would have refused.
TEST(RegExp, WalksOverUtf8KeepTheirChecks)
{
    // Lookbehind reaches back over multi-byte characters from every later search.
    EXPECT_EQ(RegExp("(?<=\xC3\xA9)x", C::Utf8).replace("\xC3\xA9x\xC3\xA9xx\xC3\xA9", "-", 0),
              "\xC3\xA9-\xC3\xA9-x\xC3\xA9");
    // Invalid UTF-8 after the first match is refused before anything is replaced.
    EXPECT_EQ(executeCodeOf([] { RegExp("a", C::Utf8).replace("a a \xFF a", "b", 0); }), ExecuteTimeError::BadUtf8);
    // \C ends a match inside a character; the next search may not start there unchecked.
    RegExp oneByte("\\C", C::Utf8);
    // "\C" matches a single byte, so the first match ends inside the two-byte character. The
    // search that follows from offset 1 is refused with BadUtf8Offset, and matchAll throws instead
    // of returning a partial list.
    EXPECT_EQ(executeCodeOf([&] { oneByte.matchAll("\xC3\xA9", 0); }), ExecuteTimeError::BadUtf8Offset);
    RegIter iter = oneByte.iterate("\xC3\xA9", 0, 0, 0);
    ASSERT_TRUE(iter.next());
    // The iterator keeps the same check: its first next() succeeds and its second throws.
    EXPECT_EQ(executeCodeOf([&] { iter.next(); }), ExecuteTimeError::BadUtf8Offset);
    // The options a match records are the ones asked for.
    auto matches = RegExp("\xC3\xA9", C::Utf8).matchAll("\xC3\xA9\xC3\xA9", E::NotEmpty);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[1].options(), E::NotEmpty);
    // Each occurrence is two bytes long, so the second one starts at byte 2.
    EXPECT_EQ(matches[1].start(0u), 2);
}
