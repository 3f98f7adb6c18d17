// The alternative (DFA) matcher: every alternative at one place, longest first.
// PCRE2 makes a+ possessive by itself, so several alternatives need a|ab|abc-like patterns
// or the NoAutoPossess option.
#include "corvel/text/pcre/RegExp.h"

#include "Thrown.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvel::text::pcre;
using corvel::text::pcre::test::thrownBy;
using corvel::text::pcre::test::Thrown;
using C = CompileTimeOption;

namespace {

std::vector<std::string> alternativesOf(const RegDfaMatch& m)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < static_cast<unsigned>(m.count()); ++i) {
        out.emplace_back(m.match(i));
    }
    return out;
}
}  // namespace

TEST(RegDfa, MatchTable)
{
    struct Case {
        const char* pattern;
        int compileOptions;
        const char* subject;
        int capacity;
        int end;
        int options;
        std::optional<std::vector<std::string>> expected;  // no value: no match
        int firstStart;
    } cases[] = {
        {"a+", C::NoAutoPossess, "aaa", 5, -1, 0, std::vector<std::string>{"aaa", "aa", "a"}, 0},
        {"a+", 0, "aaa", 5, -1, 0, std::vector<std::string>{"aaa"}, 0},  // auto-possessive
        {"a|ab|abc", 0, "xabcd", 5, -1, 0, std::vector<std::string>{"abc", "ab", "a"}, 1},
        {"a|ab|abc", 0, "xabcd", 3, -1, 0, std::vector<std::string>{"abc", "ab", "a"}, 1},
        {"a|ab|abc", 0, "xabcd", 5, 3, 0, std::vector<std::string>{"ab", "a"}, 1},
        {"a|ab|abc", 0, "xabcd", 5, -1, DfaExtraOption::Shortest, std::vector<std::string>{"a"}, 1},
        {"a|ab|abc", 0, "xyz", 5, -1, 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.subject);
        RegExp re(c.pattern, c.compileOptions);
        auto m = re.dfaMatch(c.subject, c.capacity, 0, c.end, c.options, false);
        ASSERT_EQ(m.has_value(), c.expected.has_value());
        if (m) {
            EXPECT_EQ(alternativesOf(*m), *c.expected);
            EXPECT_EQ(m->matchStart(0), c.firstStart);
            EXPECT_EQ(m->capacity(), c.capacity);
            EXPECT_EQ(m->options(), c.options);
        }
    }
}

TEST(RegDfa, OverflowKeepsTheLongestOrThrows)
{
    RegExp re("a+", C::NoAutoPossess);
    auto two = re.dfaMatch("aaa", 2, 0, -1, 0, true);
    ASSERT_TRUE(two);
    EXPECT_EQ(alternativesOf(*two), (std::vector<std::string>{"aaa", "aa"}));

    auto zero = re.dfaMatch("aaa", 0, 0, -1, 0, true);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->count(), 0);

    for (int capacity : {2, 0}) {
        Thrown t = thrownBy([&] { re.dfaMatch("aaa", capacity, 0, -1, 0, false); });
        EXPECT_EQ(t.message, "DFA Match List Overflow");
        EXPECT_EQ(t.code, 0);
    }
}

TEST(RegDfa, AlternativeIndexChecksAndForEach)
{
    auto m = RegExp("a|ab|abc", 0).dfaMatch("abc", 5, 0, -1, 0, false);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->count(), 3);
    EXPECT_EQ(m->match(2), "a");
    EXPECT_EQ(m->at(0), "abc");
    EXPECT_EQ(m->matchEnd(1), 2);
    EXPECT_EQ(thrownBy([&] { m->match(3); }).message, "Match index out of range");
    EXPECT_EQ(thrownBy([&] { m->matchStart(3); }).message, "Match index out of range");
    EXPECT_EQ(thrownBy([&] { m->matchEnd(3); }).message, "Match index out of range");

    std::vector<std::string> seen;
    EXPECT_EQ(m->forEach([&](std::string_view alt) { seen.emplace_back(alt); return alt == "ab" ? 4 : 0; }), 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"abc", "ab"}));
    EXPECT_EQ(m->forEach([](std::string_view) { return 0; }), 0);
}

TEST(RegDfa, ErrorsUseClassicCodes)
{
    struct Case {
        const char* pattern;
        int compileOptions;
        std::string subject;
        int capacity;
        int start;
        int options;
        int code;
    } cases[] = {
        {"(a)\\1", 0, "aa", 5, 0, 0, ExecuteTimeError::DfaUItem},  // back references: not for DFA
        {"a", 0, "abc", 5, 4, 0, ExecuteTimeError::BadOffset},
        {"a", 0, "abc", -1, 0, 0, ExecuteTimeError::BadCount},
        {"a|ab", 0, "ab", 5, 0, DfaExtraOption::Restart, ExecuteTimeError::DfaBadRestart},
        // So many live states that the 1000-int work space runs out.
        {"(?:a?){300}", C::NoAutoPossess, std::string(300, 'a'), 5, 0, 0, ExecuteTimeError::DfaWsSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        RegExp re(c.pattern, c.compileOptions);
        Thrown t = thrownBy([&] { re.dfaMatch(c.subject, c.capacity, c.start, -1, c.options, false); });
        EXPECT_EQ(t.message, "PCRE DFA Exception");
        EXPECT_EQ(t.code, c.code);
    }
    Thrown t = thrownBy([] { RegExp().dfaMatch("a", 5, 0, -1, 0, false); });
    EXPECT_EQ(t.code, ExecuteTimeError::Null);
}

TEST(RegDfa, IteratorWalksFromTheLongestAlternative)
{
    RegExp re("a|ab", 0);
    RegDfaIter iter = re.dfaIterate("ab-ab-a", 5, 0, 0, 0);
    std::vector<std::vector<std::string>> seen;
    while (auto m = iter.next()) {
        seen.push_back(alternativesOf(*m));
    }
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"ab", "a"}, {"ab", "a"}, {"a"}}));

    int calls = 0;
    EXPECT_EQ(iter.forEach([&](RegDfaMatch&) { return ++calls == 2 ? 9 : 0; }), 9);
    calls = 0;
    EXPECT_EQ(iter.forEach([&](RegDfaMatch&) { ++calls; return 0; }), 0);
    EXPECT_EQ(calls, 3);

    RegDfaIter limited = re.dfaIterate("ab-ab-a", 5, 0, 4, 0);
    EXPECT_EQ(limited.end(), 4);
    ASSERT_TRUE(limited.next());
    auto cut = limited.next();
    ASSERT_TRUE(cut);
    EXPECT_EQ(alternativesOf(*cut), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(limited.next());
}

TEST(RegDfa, IteratorRefusesToStandStill)
{
    RegDfaIter empty = RegExp("x*", 0).dfaIterate("ab", 5, 0, 0, 0);
    EXPECT_EQ(thrownBy([&] { empty.next(); }).message, "Unlimited iteration");
    // Without room for any alternative there is no longest one to go on from.
    RegDfaIter noRoom = RegExp("a", 0).dfaIterate("aa", 0, 0, 0, 0);
    EXPECT_EQ(thrownBy([&] { noRoom.next(); }).message, "Match index out of range");
}

TEST(RegDfa, MatchOwnsItsSubject)
{
    std::optional<RegDfaMatch> m;
    {
        std::string subject = "xxabc";
        m = RegExp("a|ab|abc", 0).dfaMatch(subject, 5, 0, -1, 0, false);
        subject.assign(subject.size(), '#');
    }
    ASSERT_TRUE(m);
    EXPECT_EQ(m->match(0), "abc");
    EXPECT_EQ(m->regExp().pattern(), "a|ab|abc");
}
