// Regular expressions over UTF-8 text, on PCRE2.
//
// RegExp is one compiled pattern; RegMatch is one successful match with the byte offsets of
// all its capture groups; RegIter walks the successive matches of a pattern. RegDfaMatch and
// RegDfaIter are the alternative (DFA) matcher's results: every length at which a pattern
// matches at one place, longest first. RegTemplate is a replacement template compiled into
// a list of instructions.
//
// Numbers: option bits and result codes are the classic published PCRE values, kept here as
// our own constants; Pcre2.cpp alone turns them into PCRE2's and back. A compile error
// carries PCRE2's own code and text.
//
// Ownership: copies of a RegExp share one compiled pattern. Matches and iterators hold a
// copy of their RegExp and share their subject text (Subject), so the views they hand out
// stay valid as long as the match, the iterator or any copy of them lives.
// Threads: an object is used by one thread at a time; a compiled pattern may be shared.
#pragma once

#include "corvel/core/Exception.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::text::pcre {

namespace detail {
struct CompiledPattern;
}

class RegException : public core::Exception {
public:
    explicit RegException(const std::string& message) : core::Exception(message) {}
};

// A pattern that PCRE2 refused: its text and code are PCRE2's own, the offset is where in
// the pattern compiling stopped (-1, -1 for a failed study).
class CompileTimeException : public RegException {
public:
    CompileTimeException(const std::string& message, int code, int offset)
        : RegException(message), code_(code), offset_(offset) {}
    virtual int code() const { return code_; }
    virtual int offset() const { return offset_; }

private:
    int code_;
    int offset_;
};

// A failed match; the code is an ExecuteTimeError value (0 for a DFA list overflow).
class ExecuteTimeException : public RegException {
public:
    ExecuteTimeException(const std::string& message, int code) : RegException(message), code_(code) {}
    virtual int code() const { return code_; }

private:
    int code_;
};

// Option bits of compile (classic PCRE values).
struct CompileTimeOption {
    static constexpr int Caseless = 0x00000001;
    static constexpr int Multiline = 0x00000002;
    static constexpr int DotAll = 0x00000004;
    static constexpr int Extended = 0x00000008;
    static constexpr int Anchored = 0x00000010;
    static constexpr int DollarEndOnly = 0x00000020;
    static constexpr int Extra = 0x00000040;
    static constexpr int Ungreedy = 0x00000200;
    static constexpr int Utf8 = 0x00000800;
    static constexpr int NoAutoCapture = 0x00001000;
    static constexpr int NoUtf8Check = 0x00002000;
    static constexpr int AutoCallout = 0x00004000;
    static constexpr int NeverUtf = 0x00010000;
    static constexpr int NoAutoPossess = 0x00020000;
    static constexpr int FirstLine = 0x00040000;
    static constexpr int DupNames = 0x00080000;
    static constexpr int NewlineCr = 0x00100000;
    static constexpr int NewlineLf = 0x00200000;
    static constexpr int NewlineCrLf = 0x00300000;
    static constexpr int NewlineAny = 0x00400000;
    static constexpr int NewlineAnyCrLf = 0x00500000;
    static constexpr int BsrAnyCrLf = 0x00800000;
    static constexpr int BsrUnicode = 0x01000000;
    static constexpr int JavaScriptCompat = 0x02000000;
    static constexpr int NoStartOptimize = 0x04000000;
    static constexpr int Ucp = 0x20000000;
};

// Option bits of match, iterate, split, replace and the DFA matcher (classic PCRE values).
// The per-match newline and \R overrides are not offered: PCRE2 fixes both at compile time.
struct ExecuteTimeOption {
    static constexpr int Anchored = 0x00000010;
    static constexpr int NotBol = 0x00000080;
    static constexpr int NotEol = 0x00000100;
    static constexpr int NotEmpty = 0x00000400;
    static constexpr int NoUtf8Check = 0x00002000;
    static constexpr int PartialSoft = 0x00008000;
    static constexpr int Partial = PartialSoft;
    static constexpr int PartialHard = 0x08000000;
    static constexpr int NotEmptyAtStart = 0x10000000;
};

// Further option bits of the DFA matcher only.
struct DfaExtraOption {
    static constexpr int Shortest = 0x00010000;
    static constexpr int Restart = 0x00020000;
};

// Result codes of a match (classic PCRE values): -1 is "no match", every other negative an
// error carried by ExecuteTimeException.
struct ExecuteTimeError {
    static constexpr int NoMatch = -1;
    static constexpr int Null = -2;
    static constexpr int BadOption = -3;
    static constexpr int BadMagic = -4;
    static constexpr int UnknownOpcode = -5;
    static constexpr int NoMemory = -6;
    static constexpr int NoSubstring = -7;
    static constexpr int MatchLimit = -8;
    static constexpr int Callout = -9;
    static constexpr int BadUtf8 = -10;
    static constexpr int BadUtf8Offset = -11;
    static constexpr int Partial = -12;
    static constexpr int BadPartial = -13;
    static constexpr int Internal = -14;
    static constexpr int BadCount = -15;
    static constexpr int DfaUItem = -16;
    static constexpr int DfaUCond = -17;
    static constexpr int DfaUMLimit = -18;
    static constexpr int DfaWsSize = -19;
    static constexpr int DfaRecurse = -20;
    static constexpr int RecursionLimit = -21;
    static constexpr int BadNewline = -23;
    static constexpr int BadOffset = -24;
    static constexpr int ShortUtf8 = -25;
    static constexpr int RecurseLoop = -26;
    static constexpr int JitStackLimit = -27;
    static constexpr int BadMode = -28;
    static constexpr int BadEndianness = -29;
    static constexpr int DfaBadRestart = -30;
    static constexpr int JitBadOption = -31;
    static constexpr int BadLength = -32;
    static constexpr int Unset = -33;
};

// The work space of one DFA call, in ints.
inline constexpr int DfaWorkspaceSize = 1000;

// A subject text shared by the matches made from it. Made implicitly from any text (copied
// once, or moved in) or from a shared text; a null text or pointer is the empty text.
class Subject {
public:
    Subject(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    Subject(std::string_view text) : Subject(text.empty() ? std::string() : std::string(text)) {}
    Subject(const char* text) : Subject(std::string(text ? text : "")) {}
    Subject(std::shared_ptr<const std::string> text)
        : text_(text ? std::move(text) : std::make_shared<const std::string>()) {}

    const std::string& text() const { return *text_; }

private:
    std::shared_ptr<const std::string> text_;
};

class RegMatch;
class RegIter;
class RegDfaMatch;
class RegDfaIter;
class RegTemplate;

class RegExp {
public:
    using Replacer = std::function<std::string(const RegMatch&)>;

    RegExp() = default;
    // Compiles at once; throws as compile does.
    RegExp(std::string_view pattern, int options);
    virtual ~RegExp() = default;
    RegExp(const RegExp&) = default;
    RegExp& operator=(const RegExp&) = default;

    static RegExp create(std::string_view pattern, int options);

    virtual std::string pattern() const;
    virtual int options() const;
    virtual int groupCount() const;
    // Throws RegException "Can compile only once", or CompileTimeException.
    virtual void compile(std::string_view pattern, int options);
    // PCRE2 studies every pattern while compiling; this only refuses an uncompiled one.
    virtual void study();
    // The number of the group of that name, or a negative ExecuteTimeError when none has it.
    // With duplicate names, the lowest number.
    virtual int groupNumber(std::string_view name) const;

    // Searches subject[start, searched length), where the searched length is `end` when
    // 0 <= end < the subject's length, else the whole subject. Nothing found: no value.
    virtual std::optional<RegMatch> match(Subject subject, int start, int end, int options) const;
    virtual std::vector<RegMatch> matchAll(Subject subject, int options) const;
    // `end` of 0 or less, or not below the subject's length, means the whole subject.
    virtual RegIter iterate(Subject subject, int start, int end, int options) const;
    virtual std::vector<std::string> split(Subject subject, int options) const;
    virtual std::string replace(Subject subject, const Replacer& replacer, int options) const;
    virtual std::string replace(Subject subject, const RegTemplate& templ, int options) const;
    virtual std::string replace(Subject subject, std::string_view templateText, int options) const;

    // All alternatives at the first place the pattern matches, longest first; no value when
    // nothing matches. Throws ExecuteTimeException "DFA Match List Overflow" (code 0) when
    // more than `capacity` were found and overflow is not allowed.
    virtual std::optional<RegDfaMatch> dfaMatch(Subject subject, int capacity, int start, int end,
                                                int options, bool allowOverflow) const;
    virtual RegDfaIter dfaIterate(Subject subject, int capacity, int start, int end, int options) const;

private:
    friend class RegIter;
    friend class RegDfaIter;
    // match and dfaMatch for the iterators: with `utfValid`, PCRE2 takes the subject as
    // valid UTF-8 without checking it again, so a walk does not validate the rest of the
    // subject at every step (which made it quadratic). The recorded options are unchanged.
    std::optional<RegMatch> search(Subject subject, int start, int end, int options, bool utfValid) const;
    std::optional<RegDfaMatch> dfaSearch(Subject subject, int capacity, int start, int end, int options,
                                         bool allowOverflow, bool utfValid) const;

    std::shared_ptr<const detail::CompiledPattern> compiled_;
};

class RegMatch {
public:
    virtual ~RegMatch() = default;

    virtual const RegExp& regExp() const { return regExp_; }
    virtual int options() const { return options_; }
    virtual const std::string& subject() const { return subject_.text(); }
    virtual int startOffset() const { return startOffset_; }
    virtual int endLimit() const { return endLimit_; }
    int groupCount() const { return groupCount_; }

    // The group's text; the empty text when it took no part (its start is then -1).
    // n above groupCount: RegException "Group index out of range".
    virtual std::string_view group(unsigned n) const;
    // The named group's text; the empty text when no group bears the name.
    virtual std::string_view group(std::string_view name) const;
    virtual std::string_view at(unsigned n) const { return group(n); }
    virtual int start(unsigned n) const;
    // A name that no group bears: RegException "Error group name".
    virtual int start(std::string_view name) const;
    virtual int end(unsigned n) const;
    virtual int end(std::string_view name) const;
    virtual std::string expand(const RegTemplate& templ) const;
    virtual std::string expand(std::string_view templateText) const;

private:
    friend class RegExp;
    RegMatch(const RegExp& regExp, Subject subject, int startOffset, int endLimit, int options);
    unsigned checkedGroup(unsigned n) const;
    unsigned namedGroup(std::string_view name) const;

    RegExp regExp_;
    Subject subject_;
    int groupCount_;
    int options_;
    int startOffset_;
    int endLimit_;
    // (start, end) per group, group 0 first; -1 for a group that took no part.
    std::vector<int> offsets_;
};

class RegIter {
public:
    using Visitor = std::function<int(RegMatch&)>;
    virtual ~RegIter() = default;

    virtual const RegExp& regExp() const { return regExp_; }
    virtual int options() const { return options_; }
    virtual const std::string& subject() const { return subject_.text(); }
    virtual int start() const { return start_; }
    virtual int end() const { return end_; }
    virtual void reset() { position_ = start_; }
    // The next match, or no value when the matches ran out. A match that ends where its
    // search began: RegException "Unlimited iteration".
    virtual std::optional<RegMatch> next();
    // From the start, calls `visit` for each match until one gives non-zero; returns that
    // value, or 0 when the matches ran out.
    virtual int forEach(const Visitor& visit);

private:
    friend class RegExp;
    RegIter(const RegExp& regExp, Subject subject, int start, int end, int options);

    RegExp regExp_;
    Subject subject_;
    int options_;
    int start_;
    int end_;
    int position_;
    // An earlier search over this subject succeeded, so PCRE2 has validated its UTF-8.
    bool validated_ = false;
};

class RegDfaMatch {
public:
    using Visitor = std::function<int(std::string_view)>;
    virtual ~RegDfaMatch() = default;

    virtual const RegExp& regExp() const { return regExp_; }
    virtual int options() const { return options_; }
    virtual const std::string& subject() const { return subject_.text(); }
    virtual int start() const { return start_; }
    virtual int end() const { return end_; }
    virtual int capacity() const { return capacity_; }
    virtual int count() const { return count_; }
    // Alternative i, longest first; i not below count: RegException "Match index out of range".
    virtual std::string_view match(unsigned i) const;
    virtual std::string_view at(unsigned i) const { return match(i); }
    virtual int matchStart(unsigned i) const;
    virtual int matchEnd(unsigned i) const;
    // Calls `visit` with each alternative in order; returns the first non-zero result, or 0.
    virtual int forEach(const Visitor& visit) const;

private:
    friend class RegExp;
    RegDfaMatch(const RegExp& regExp, Subject subject, int capacity, int start, int end, int options);
    unsigned checkedIndex(unsigned i) const;

    RegExp regExp_;
    Subject subject_;
    int options_;
    int start_;
    int end_;
    int capacity_;
    int count_ = 0;
    // (start, end) per alternative found, longest first.
    std::vector<int> offsets_;
};

class RegDfaIter {
public:
    using Visitor = std::function<int(RegDfaMatch&)>;
    virtual ~RegDfaIter() = default;

    virtual const RegExp& regExp() const { return regExp_; }
    virtual int options() const { return options_; }
    virtual const std::string& subject() const { return subject_.text(); }
    virtual int start() const { return start_; }
    virtual int end() const { return end_; }
    int capacity() const { return capacity_; }
    virtual void reset() { position_ = start_; }
    // The alternatives at the next place the pattern matches (overflow allowed), or no value.
    // A longest alternative that ends where the search began: RegException "Unlimited
    // iteration"; with capacity 0 there is no longest alternative to go on from, which is
    // reported as "Match index out of range".
    virtual std::optional<RegDfaMatch> next();
    virtual int forEach(const Visitor& visit);

private:
    friend class RegExp;
    RegDfaIter(const RegExp& regExp, Subject subject, int capacity, int start, int end, int options);

    RegExp regExp_;
    Subject subject_;
    int options_;
    int start_;
    int end_;
    int capacity_;
    int position_;
    // An earlier search over this subject succeeded, so PCRE2 has validated its UTF-8.
    bool validated_ = false;
};

using RegTInstCode = int;

// One template instruction: a literal text, a group number or a group name.
struct RegTInst {
    static constexpr RegTInstCode Literal = 0;
    static constexpr RegTInstCode GroupNumber = 1;
    static constexpr RegTInstCode GroupName = 2;

    RegTInstCode code = Literal;
    std::string text;  // the literal, or the group name
    int number = 0;    // the group number
};

// A replacement template: what a replacement writes for each match.
class RegTemplate {
public:
    RegTemplate() = default;
    // Parses the text (see parse).
    explicit RegTemplate(std::string_view templateText);
    virtual ~RegTemplate() = default;

    virtual void addLiteral(std::string text);
    virtual void addGroup(int n);
    virtual void addGroupName(std::string name);
    virtual void clear() { instructions_.clear(); }
    // The template's output for one match. A group number above the pattern's group count:
    // RegException "Group index out of range"; an unknown group name adds nothing.
    virtual std::string expand(const RegMatch& m) const;
    // Appends the instructions of the text: \g<name>, \g(n), \x{h}, \xhh, \n or \nn (group),
    // \cX (control), \ and another character (escape table, else the character itself);
    // everything else is literal. A \x{h} that names no Unicode scalar value: RegException
    // "Invalid Code Point".
    virtual void parse(std::string_view templateText);
    // Appends the instructions of the text in a reduced syntax without \x and \c; refuses
    // malformed group references with RegException "Corrupt Template String",
    // "Invalid Group Instruction", "Invalid GI" or "Invalid GN".
    virtual void parseChars(std::string_view templateText);

    const std::vector<RegTInst>& instructions() const { return instructions_; }

private:
    std::vector<RegTInst> instructions_;
};

}  // namespace corvel::text::pcre
