// The alternative (DFA) matcher: every alternative at one place, longest first, whatever
// PCRE2 would make possessive for its backtracking matcher.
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

// Collects every alternative by index, from 0 to count() - 1. The tests expect index 0 to hold the
// longest alternative and the last index the shortest. The result is empty when count() is 0.
std::vector<std::string> alternativesOf(const RegDfaMatch& m)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < static_cast<unsigned>(m.count()); ++i) {
        out.emplace_back(m.match(i));
    }
    return out;
}
}  // namespace

// Each row calls dfaMatch with start 0 and checks every kept alternative. For example, "a|ab|abc"
// on "xabcd" with end 3 searches only "xab", so "abc" cannot be found and only "ab" and "a"
// remain, both starting at 1. With Shortest, only "a" is reported.
TEST(RegDfa, MatchTable)
{
    struct Case {
        const char* pattern;
        int compileOptions;
        const char* subject;
        // The number of alternatives the match may hold. The row with capacity 3 and three
        // alternatives shows that an exact fit is accepted.
        int capacity;
        // -1 searches the whole subject; a value such as 3 limits the search to the first three
        // bytes.
        int end;
        int options;
        std::optional<std::vector<std::string>> expected;  // no value: no match
        // Where the longest alternative begins: 1 for "\d+b" on "x12b", because the search has to
        // pass the "x" first.
        int firstStart;
    } cases[] = {
        {"a+", 0, "aaa", 5, -1, 0, std::vector<std::string>{"aaa", "aa", "a"}, 0},
        {"a+", C::Utf8, "aaa", 5, -1, 0, std::vector<std::string>{"aaa", "aa", "a"}, 0},
        {"a+", C::NoAutoPossess, "aaa", 5, -1, 0, std::vector<std::string>{"aaa", "aa", "a"}, 0},
        {"\\d+b", 0, "x12b", 5, -1, 0, std::vector<std::string>{"12b"}, 1},
        {"[ \t]+", 0, "a \t b", 5, -1, 0, std::vector<std::string>{" \t ", " \t", " "}, 1},
        {"a|ab|abc", 0, "xabcd", 5, -1, 0, std::vector<std::string>{"abc", "ab", "a"}, 1},
        {"a|ab|abc", 0, "xabcd", 3, -1, 0, std::vector<std::string>{"abc", "ab", "a"}, 1},
        {"a|ab|abc", 0, "xabcd", 5, 3, 0, std::vector<std::string>{"ab", "a"}, 1},
        {"a|ab|abc", 0, "xabcd", 5, -1, DfaExtraOption::Shortest, std::vector<std::string>{"a"}, 1},
        {"a|ab|abc", 0, "xyz", 5, -1, 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.subject);
        RegExp re(c.pattern, c.compileOptions);
        // With the final false, a list that needs more room than capacity throws. Each row's
        // capacity must therefore hold all of its alternatives.
        auto m = re.dfaMatch(c.subject, c.capacity, 0, c.end, c.options, false);
        // ASSERT, not EXPECT, so *c.expected is only read once both sides are known to hold a
        // value.
        ASSERT_EQ(m.has_value(), c.expected.has_value());
        if (m) {
            EXPECT_EQ(alternativesOf(*m), *c.expected);
            EXPECT_EQ(m->matchStart(0), c.firstStart);
            // The match reports the capacity and options it was asked for, Shortest included, not
            // what it found.
            EXPECT_EQ(m->capacity(), c.capacity);
            EXPECT_EQ(m->options(), c.options);
        }
    }
}

// With true, an overflowing list is cut down to the longest alternatives that fit. With false, the
// same call throws.
TEST(RegDfa, OverflowKeepsTheLongestOrThrows)
{
    RegExp re("a+", 0);
    // Capacity 2 on "aaa": "a" is dropped, while "aaa" and "aa" are kept in order.
    auto two = re.dfaMatch("aaa", 2, 0, -1, 0, true);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->count(), 2);
    EXPECT_EQ(alternativesOf(*two), (std::vector<std::string>{"aaa", "aa"}));

    // Exactly enough room is no overflow.
    auto three = re.dfaMatch("aaa", 3, 0, -1, 0, false);
    ASSERT_TRUE(three);
    EXPECT_EQ(alternativesOf(*three), (std::vector<std::string>{"aaa", "aa", "a"}));

    // A match is still reported at capacity 0 when the flag is true, even though it holds no
    // alternative.
    auto zero = re.dfaMatch("aaa", 0, 0, -1, 0, true);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->count(), 0);
    EXPECT_EQ(zero->capacity(), 0);

    // With no room at all, even a single alternative overflows.
    for (auto [subject, capacity] : {std::pair{"aaa", 2}, {"aaa", 0}, {"a", 0}}) {
        SCOPED_TRACE(std::string(subject) + " in " + std::to_string(capacity));
        // The message shows that the overflow is thrown as an ExecuteTimeException with code 0:
        // thrownBy only fills code for that exception type.
        Thrown t = thrownBy([&] { re.dfaMatch(subject, capacity, 0, -1, 0, false); });
        EXPECT_EQ(t.message, "DFA Match List Overflow");
        EXPECT_EQ(t.code, 0);
    }
    // Without any match there is nothing to overflow, so capacity 0 with false gives an empty
    // result instead of throwing.
    EXPECT_FALSE(re.dfaMatch("bbb", 0, 0, -1, 0, false));
}

TEST(RegDfa, AlternativeIndexChecksAndForEach)
{
    auto plus = RegExp("a+", 0).dfaMatch("aaa", 5, 0, -1, 0, false);
    ASSERT_TRUE(plus);
    ASSERT_EQ(plus->count(), 3);
    EXPECT_EQ(plus->match(2), "a");  // count - 1: the shortest
    EXPECT_EQ(thrownBy([&] { plus->match(3); }).message, "Match index out of range");

    auto m = RegExp("a|ab|abc", 0).dfaMatch("abc", 5, 0, -1, 0, false);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->count(), 3);
    EXPECT_EQ(m->match(2), "a");
    EXPECT_EQ(m->at(0), "abc");
    // Alternative 1 is "ab" in "abc". It starts at 0, and its end is 2 because end offsets are
    // exclusive.
    EXPECT_EQ(m->matchEnd(1), 2);
    EXPECT_EQ(thrownBy([&] { m->match(3); }).message, "Match index out of range");
    EXPECT_EQ(thrownBy([&] { m->matchStart(3); }).message, "Match index out of range");
    EXPECT_EQ(thrownBy([&] { m->matchEnd(3); }).message, "Match index out of range");

    std::vector<std::string> seen;
    // forEach visits alternatives longest first and stops at the first non-zero return, which it
    // passes back. "ab" returns 4, so "a" is never visited.
    EXPECT_EQ(m->forEach([&](std::string_view alt) { seen.emplace_back(alt); return alt == "ab" ? 4 : 0; }), 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"abc", "ab"}));
    // When every call returns 0, forEach also returns 0.
    EXPECT_EQ(m->forEach([](std::string_view) { return 0; }), 0);
}

// Every failure in this table throws the same message, "PCRE DFA Exception". The case is told
// apart only by its ExecuteTimeError code.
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
        // The search covers the whole subject (end -1), and overflow throws (false), in every row.
        Thrown t = thrownBy([&] { re.dfaMatch(c.subject, c.capacity, c.start, -1, c.options, false); });
        EXPECT_EQ(t.message, "PCRE DFA Exception");
        EXPECT_EQ(t.code, c.code);
    }
    // A default-constructed RegExp holds no compiled pattern, and dfaMatch reports this with the
    // Null code.
    Thrown t = thrownBy([] { RegExp().dfaMatch("a", 5, 0, -1, 0, false); });
    EXPECT_EQ(t.code, ExecuteTimeError::Null);
}

// Each next() searches on from the end of the longest alternative of the previous match. On
// "ab-ab-a" the matches are "ab" at 0 (ends at 2), "ab" at 3 (ends at 5), and then only "a" at 6.
TEST(RegDfa, IteratorWalksFromTheLongestAlternative)
{
    RegExp re("a|ab", 0);
    // The arguments are capacity 5, start 0, end 0 and options 0. Here end 0 means the whole
    // subject, while the limited iterator below treats 4 as a real limit.
    RegDfaIter iter = re.dfaIterate("ab-ab-a", 5, 0, 0, 0);
    std::vector<std::vector<std::string>> seen;
    while (auto m = iter.next()) {
        seen.push_back(alternativesOf(*m));
    }
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"ab", "a"}, {"ab", "a"}, {"a"}}));

    int calls = 0;
    // forEach starts again from the subject's start, not from where next() stopped. After the loop
    // above has run out, it still reaches a second match, whose callback returns 9.
    EXPECT_EQ(iter.forEach([&](RegDfaMatch&) { return ++calls == 2 ? 9 : 0; }), 9);
    calls = 0;
    EXPECT_EQ(iter.forEach([&](RegDfaMatch&) { ++calls; return 0; }), 0);
    EXPECT_EQ(calls, 3);

    // End 4 leaves the window "ab-a". The second match is cut to "a" at 3, because "ab" there
    // would end at 5.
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
    // The first next() already throws: "x*" matches the empty text at the search position, so
    // going on from its end would never move forward.
    RegDfaIter empty = RegExp("x*", 0).dfaIterate("ab", 5, 0, 0, 0);
    EXPECT_EQ(thrownBy([&] { empty.next(); }).message, "Unlimited iteration");
    // Without room for any alternative there is no longest one to go on from.
    RegDfaIter noRoom = RegExp("a", 0).dfaIterate("aa", 0, 0, 0, 0);
    EXPECT_EQ(thrownBy([&] { noRoom.next(); }).message, "Match index out of range");
}

// The subject is overwritten and then destroyed before the match is read. "abc" still comes back,
// so the match keeps the text as it was at the call. The temporary RegExp is gone too, yet
// regExp() still answers.
TEST(RegDfa, MatchOwnsItsSubject)
{
    std::optional<RegDfaMatch> m;
    {
        std::string subject = "xxabc";
        m = RegExp("a|ab|abc", 0).dfaMatch(subject, 5, 0, -1, 0, false);
        // If the match only viewed the caller's buffer, match(0) would now read "###".
        subject.assign(subject.size(), '#');
    }
    ASSERT_TRUE(m);
    EXPECT_EQ(m->match(0), "abc");
    EXPECT_EQ(m->regExp().pattern(), "a|ab|abc");
}

// "x" and "-" are skipped. The first match holds two characters and then the one-character
// alternative, and the last match holds a single character.
TEST(RegDfa, IteratorOverUtf8KeepsItsChecks)
{
    RegExp re("\xC3\xA9+", C::Utf8);
    RegDfaIter iter = re.dfaIterate("x\xC3\xA9\xC3\xA9-\xC3\xA9", 5, 0, 0, 0);
    std::vector<std::vector<std::string>> seen;
    while (auto m = iter.next()) {
        seen.push_back(alternativesOf(*m));
    }
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"\xC3\xA9\xC3\xA9", "\xC3\xA9"}, {"\xC3\xA9"}}));

    RegDfaIter bad = re.dfaIterate("\xC3\xA9-\xFF", 5, 0, 0, 0);
    // The very first next() throws, even though a valid match lies before the bad byte. The whole
    // subject's UTF-8 is refused before anything is returned.
    Thrown t = thrownBy([&] { bad.next(); });
    EXPECT_EQ(t.code, ExecuteTimeError::BadUtf8);
}
