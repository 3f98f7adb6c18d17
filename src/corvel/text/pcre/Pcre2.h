// Internal to the regular-expression module: the PCRE2 handles and the one place where our
// classic PCRE option bits and result codes are turned into PCRE2's and back (Pcre2.cpp).
// Nothing outside src/corvel/text/pcre includes this header.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvel::text::pcre::detail {

struct CodeFree {
    void operator()(pcre2_code* code) const noexcept { pcre2_code_free(code); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};
struct CompileContextFree {
    void operator()(pcre2_compile_context* context) const noexcept { pcre2_compile_context_free(context); }
};

using MatchData = std::unique_ptr<pcre2_match_data, MatchDataFree>;
using Code = std::unique_ptr<pcre2_code, CodeFree>;

// A compiled pattern, immutable once made; shared by a RegExp, its copies and its matches.
struct CompiledPattern {
    Code code;
    std::string pattern;
    int options = 0;
    int groupCount = 0;

    // The form the DFA matcher runs (see dfaCode); made on first use, from any thread.
    mutable std::once_flag dfaOnce;
    mutable Code dfaCode;
};

// PCRE2 makes a+ possessive while compiling, which leaves the DFA matcher a single
// alternative where there are several; so the DFA matcher runs a copy compiled without
// that optimisation. The pattern's own code when it was compiled that way already; null
// when the copy cannot be made (out of memory).
const pcre2_code* dfaCode(const CompiledPattern& compiled);

// What PCRE2 needs for a set of compile options: its option bits and the newline and \R
// conventions, which PCRE2 takes through the compile context.
struct CompileSettings {
    std::uint32_t options = 0;
    std::uint32_t newline = 0;
    std::uint32_t bsr = 0;
};

// No value when a bit has no PCRE2 counterpart or the newline or \R field is inconsistent.
std::optional<CompileSettings> toPcre2Compile(int options);
// pcre2_compile with those settings; null with PCRE2's error code and offset on failure.
Code compileCode(std::string_view pattern, const CompileSettings& settings, int& errorCode,
                 PCRE2_SIZE& errorOffset);
std::optional<std::uint32_t> toPcre2Match(int options);
std::optional<std::uint32_t> toPcre2DfaMatch(int options);
// A negative PCRE2 match result as an ExecuteTimeError value.
int fromPcre2Error(int pcre2Code);

// PCRE2's text for one of its error codes.
std::string pcre2ErrorText(int pcre2Code);

inline int toOffset(PCRE2_SIZE offset)
{
    return offset == PCRE2_UNSET ? -1 : static_cast<int>(offset);
}

// Offsets are ints, so a longer subject cannot be searched: ExecuteTimeException with the
// given message and the code BadLength.
int subjectLength(const std::string& subject, const char* failure);
// The length a single match searches: `end` when 0 <= end < the subject's length, else all.
int searchedLength(const std::string& subject, int end, const char* failure);
// The end an iterator stops at: `end` of 0 or less, or not below the length, means all.
int iteratorEnd(const std::string& subject, int end);

// Whether a search of a walk may start at `offset` without PCRE2 validating the subject's
// UTF-8 again: an earlier search of the same walk (same subject, same searched length, an
// offset not after this one) has validated it, and `offset` starts a character (PCRE2
// would refuse an offset inside one, which it can check only without the flag).
bool skipsUtfCheck(bool validated, const std::string& subject, int offset);

// forEach of both iterators: from the start, `visit` each item of next() until one gives
// a non-zero result, which is returned; 0 when the items ran out.
template <typename Iter, typename Visitor>
int visitFromStart(Iter& iter, const Visitor& visit)
{
    iter.reset();
    while (auto item = iter.next()) {
        if (int rc = visit(*item)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace corvel::text::pcre::detail
