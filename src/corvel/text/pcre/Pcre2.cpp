// The translation between the classic PCRE numbers that our interface keeps and PCRE2's.
// Every option bit and result code crosses here and nowhere else.
#include "corvel/text/pcre/Pcre2.h"

#include "corvel/text/pcre/RegExp.h"

#include <algorithm>
#include <array>
#include <climits>

namespace corvel::text::pcre::detail {

namespace {

// One row maps a classic option bit (ours) to the PCRE2 bits (theirs) that stand for it; a theirs
// of 0 accepts the bit and sets nothing.
struct OptionRow {
    int ours;
    std::uint32_t theirs;
};

using C = CompileTimeOption;
using E = ExecuteTimeOption;
using D = DfaExtraOption;
using R = ExecuteTimeError;

// Each single compile bit and its PCRE2 option; translateBits gives no value when a bit is not in
// a row here.
constexpr OptionRow compileRows[] = {
    {C::Caseless, PCRE2_CASELESS},
    {C::Multiline, PCRE2_MULTILINE},
    {C::DotAll, PCRE2_DOTALL},
    {C::Extended, PCRE2_EXTENDED},
    {C::Anchored, PCRE2_ANCHORED},
    {C::DollarEndOnly, PCRE2_DOLLAR_ENDONLY},
    // An unknown escape is always an error in PCRE2, which is all this bit asked for.
    {C::Extra, 0},
    {C::Ungreedy, PCRE2_UNGREEDY},
    {C::Utf8, PCRE2_UTF},
    {C::NoAutoCapture, PCRE2_NO_AUTO_CAPTURE},
    {C::NoUtf8Check, PCRE2_NO_UTF_CHECK},
    {C::AutoCallout, PCRE2_AUTO_CALLOUT},
    {C::NeverUtf, PCRE2_NEVER_UTF},
    {C::NoAutoPossess, PCRE2_NO_AUTO_POSSESS},
    {C::FirstLine, PCRE2_FIRSTLINE},
    {C::DupNames, PCRE2_DUPNAMES},
    // PCRE2's documented equivalent of the old JavaScript mode.
    {C::JavaScriptCompat, PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF},
    {C::NoStartOptimize, PCRE2_NO_START_OPTIMIZE},
    {C::Ucp, PCRE2_UCP},
};

// The bits of the compile options that choose the newline convention; they are looked up together
// as one field value, not bit by bit.
constexpr int newlineField = 0x00700000;
// The masked field must equal one of these values exactly; a mix of two newline bits gives no
// value.
constexpr OptionRow newlineRows[] = {
    // Without a newline bit the classic default, LF, whatever PCRE2 was built with.
    {0, PCRE2_NEWLINE_LF},
    {C::NewlineCr, PCRE2_NEWLINE_CR},
    {C::NewlineLf, PCRE2_NEWLINE_LF},
    {C::NewlineCrLf, PCRE2_NEWLINE_CRLF},
    {C::NewlineAny, PCRE2_NEWLINE_ANY},
    {C::NewlineAnyCrLf, PCRE2_NEWLINE_ANYCRLF},
};

// With both bits set the field value matches no row, so toPcre2Compile fails.
constexpr int bsrField = C::BsrAnyCrLf | C::BsrUnicode;
constexpr OptionRow bsrRows[] = {
    {0, PCRE2_BSR_UNICODE},
    {C::BsrAnyCrLf, PCRE2_BSR_ANYCRLF},
    {C::BsrUnicode, PCRE2_BSR_UNICODE},
};

// The execute-time bits; toPcre2DfaMatch uses these too, for the bits left over after its DFA
// rows.
constexpr OptionRow matchRows[] = {
    {E::Anchored, PCRE2_ANCHORED},
    {E::NotBol, PCRE2_NOTBOL},
    {E::NotEol, PCRE2_NOTEOL},
    {E::NotEmpty, PCRE2_NOTEMPTY},
    {E::NoUtf8Check, PCRE2_NO_UTF_CHECK},
    {E::PartialSoft, PCRE2_PARTIAL_SOFT},
    {E::PartialHard, PCRE2_PARTIAL_HARD},
    {E::NotEmptyAtStart, PCRE2_NOTEMPTY_ATSTART},
};

constexpr OptionRow dfaRows[] = {
    {D::Shortest, PCRE2_DFA_SHORTEST},
    {D::Restart, PCRE2_DFA_RESTART},
};

// PCRE2 result codes from..to (both negative, from >= to) and the classic code for them.
struct ErrorRow {
    // from is the upper (less negative) end, to the lower, so a row covers every code c with to <=
    // c <= from.
    int from;
    int to;
    int ours;
};

// Searched from the top, and the first row that covers a code wins. Ranges fold whole families:
// each of the UTF-8 errors from ERR1 to ERR21 becomes BadUtf8.
constexpr ErrorRow errorRows[] = {
    {PCRE2_ERROR_NOMATCH, PCRE2_ERROR_NOMATCH, R::NoMatch},
    {PCRE2_ERROR_PARTIAL, PCRE2_ERROR_PARTIAL, R::Partial},
    {PCRE2_ERROR_UTF8_ERR1, PCRE2_ERROR_UTF8_ERR21, R::BadUtf8},
    {PCRE2_ERROR_BADDATA, PCRE2_ERROR_BADDATA, R::BadOption},
    {PCRE2_ERROR_MIXEDTABLES, PCRE2_ERROR_MIXEDTABLES, R::BadMagic},
    {PCRE2_ERROR_BADMAGIC, PCRE2_ERROR_BADMAGIC, R::BadMagic},
    {PCRE2_ERROR_BADMODE, PCRE2_ERROR_BADMODE, R::BadMode},
    {PCRE2_ERROR_BADOFFSET, PCRE2_ERROR_BADOFFSET, R::BadOffset},
    {PCRE2_ERROR_BADOPTION, PCRE2_ERROR_BADOPTION, R::BadOption},
    {PCRE2_ERROR_BADUTFOFFSET, PCRE2_ERROR_BADUTFOFFSET, R::BadUtf8Offset},
    {PCRE2_ERROR_CALLOUT, PCRE2_ERROR_CALLOUT, R::Callout},
    {PCRE2_ERROR_DFA_BADRESTART, PCRE2_ERROR_DFA_BADRESTART, R::DfaBadRestart},
    {PCRE2_ERROR_DFA_RECURSE, PCRE2_ERROR_DFA_RECURSE, R::DfaRecurse},
    {PCRE2_ERROR_DFA_UCOND, PCRE2_ERROR_DFA_UCOND, R::DfaUCond},
    {PCRE2_ERROR_DFA_UFUNC, PCRE2_ERROR_DFA_UITEM, R::DfaUItem},
    {PCRE2_ERROR_DFA_WSSIZE, PCRE2_ERROR_DFA_WSSIZE, R::DfaWsSize},
    {PCRE2_ERROR_INTERNAL, PCRE2_ERROR_INTERNAL, R::Internal},
    {PCRE2_ERROR_JIT_BADOPTION, PCRE2_ERROR_JIT_BADOPTION, R::JitBadOption},
    {PCRE2_ERROR_JIT_STACKLIMIT, PCRE2_ERROR_JIT_STACKLIMIT, R::JitStackLimit},
    {PCRE2_ERROR_MATCHLIMIT, PCRE2_ERROR_MATCHLIMIT, R::MatchLimit},
    {PCRE2_ERROR_NOMEMORY, PCRE2_ERROR_NOMEMORY, R::NoMemory},
    {PCRE2_ERROR_NOSUBSTRING, PCRE2_ERROR_NOUNIQUESUBSTRING, R::NoSubstring},
    {PCRE2_ERROR_NULL, PCRE2_ERROR_NULL, R::Null},
    {PCRE2_ERROR_RECURSELOOP, PCRE2_ERROR_RECURSELOOP, R::RecurseLoop},
    {PCRE2_ERROR_DEPTHLIMIT, PCRE2_ERROR_DEPTHLIMIT, R::RecursionLimit},
    {PCRE2_ERROR_UNAVAILABLE, PCRE2_ERROR_UNAVAILABLE, R::NoSubstring},
    {PCRE2_ERROR_UNSET, PCRE2_ERROR_UNSET, R::Unset},
    {PCRE2_ERROR_HEAPLIMIT, PCRE2_ERROR_HEAPLIMIT, R::NoMemory},
    {PCRE2_ERROR_INTERNAL_DUPMATCH, PCRE2_ERROR_INTERNAL_DUPMATCH, R::Internal},
    {PCRE2_ERROR_DFA_UINVALID_UTF, PCRE2_ERROR_DFA_UINVALID_UTF, R::DfaUItem},
};

// Or-s the PCRE2 bits of every row whose bit is set; no value when a bit is left over.
template <std::size_t N>
std::optional<std::uint32_t> translateBits(int options, const OptionRow (&rows)[N], std::uint32_t& out)
{
    // rest loses each bit that a row claims; whatever stays set has no PCRE2 equal. Example:
    // Caseless plus a bit in no row leaves that bit, so no value.
    int rest = options;
    for (const OptionRow& row : rows) {
        if (options & row.ours) {
            out |= row.theirs;
            rest &= ~row.ours;
        }
    }
    if (rest != 0) {
        return std::nullopt;
    }
    return out;
}

// Exact match of a whole field value against the rows, for the fields that are read as one value
// rather than as bits.
template <std::size_t N>
std::optional<std::uint32_t> fieldValue(int value, const OptionRow (&rows)[N])
{
    for (const OptionRow& row : rows) {
        if (row.ours == value) {
            return row.theirs;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<CompileSettings> toPcre2Compile(int options)
{
    CompileSettings settings;
    auto newline = fieldValue(options & newlineField, newlineRows);
    auto bsr = fieldValue(options & bsrField, bsrRows);
    // The newline and bsr bits are masked out before the bit rows are read, so they are not
    // counted as leftover bits.
    if (!newline || !bsr || !translateBits(options & ~(newlineField | bsrField), compileRows, settings.options)) {
        return std::nullopt;
    }
    settings.newline = *newline;
    settings.bsr = *bsr;
    return settings;
}

Code compileCode(std::string_view pattern, const CompileSettings& settings, int& errorCode,
                 PCRE2_SIZE& errorOffset)
{
    // The context exists only for this compile and is freed on return; pcre2_compile keeps what it
    // needs in the code.
    std::unique_ptr<pcre2_compile_context, CompileContextFree> context(pcre2_compile_context_create(nullptr));
    if (!context) {
        // The failure looks to the caller like a compile failure: null code with an error code and
        // offset 0.
        errorCode = PCRE2_ERROR_HEAP_FAILED;
        errorOffset = 0;
        return nullptr;
    }
    pcre2_set_newline(context.get(), settings.newline);
    pcre2_set_bsr(context.get(), settings.bsr);
    // An empty string_view may hold a null pointer; "" with length 0 gives PCRE2 a valid pointer.
    return Code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data() ? pattern.data() : ""), pattern.size(),
                              settings.options, &errorCode, &errorOffset, context.get()));
}

const pcre2_code* dfaCode(const CompiledPattern& compiled)
{
    // A pattern compiled with NoAutoPossess already is used as it is for DFA matching.
    if (compiled.options & C::NoAutoPossess) {
        return compiled.code.get();
    }
    // Otherwise a second compile with NoAutoPossess added is made on the first call only and kept
    // in compiled.dfaCode; concurrent first callers wait for that one compile. If it fails, this
    // and every later call return null.
    std::call_once(compiled.dfaOnce, [&compiled] {
        // The pattern compiled once already, so only memory can fail here.
        auto settings = toPcre2Compile(compiled.options | C::NoAutoPossess);
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        if (settings) {
            compiled.dfaCode = compileCode(compiled.pattern, *settings, errorCode, errorOffset);
        }
    });
    return compiled.dfaCode.get();
}

std::optional<std::uint32_t> toPcre2Match(int options)
{
    std::uint32_t out = 0;
    return translateBits(options, matchRows, out);
}

std::optional<std::uint32_t> toPcre2DfaMatch(int options)
{
    std::uint32_t out = 0;
    // The DFA bits are translated first into out; the remaining bits then go through the match
    // rows into the same out. Example: Shortest and NotBol give PCRE2_DFA_SHORTEST | PCRE2_NOTBOL.
    if (!translateBits(options & (D::Shortest | D::Restart), dfaRows, out)) {
        return std::nullopt;
    }
    return translateBits(options & ~(D::Shortest | D::Restart), matchRows, out);
}

int fromPcre2Error(int pcre2Code)
{
    for (const ErrorRow& row : errorRows) {
        // Example: with a code lying between ERR21 and ERR1, code <= from and code >= to both
        // hold. A code that no row covers falls through to Internal.
        if (pcre2Code <= row.from && pcre2Code >= row.to) {
            return row.ours;
        }
    }
    return R::Internal;
}

std::string pcre2ErrorText(int pcre2Code)
{
    std::array<PCRE2_UCHAR, 256> buffer{};
    // The buffer holds 256 code units; PCRE2 answers negative for an unknown code or a message
    // that does not fit, and both give the fixed text.
    int length = pcre2_get_error_message(pcre2Code, buffer.data(), buffer.size());
    if (length < 0) {
        return "unknown error";
    }
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
}

// True only when the subject was checked before and the offset starts a character: at or past the
// end, or on a byte that is not a continuation (10xxxxxx). Example: for "é" (C3 A9), offset 1
// lands on A9, so the check stays on.
bool skipsUtfCheck(bool validated, const std::string& subject, int offset)
{
    if (!validated || offset < 0) {
        return false;
    }
    auto at = static_cast<std::size_t>(offset);
    return at >= subject.size() || (static_cast<unsigned char>(subject[at]) & 0xC0) != 0x80;
}

int subjectLength(const std::string& subject, const char* failure)
{
    // Offsets and lengths cross as int; a longer subject cannot be addressed, so it is refused
    // before the match.
    if (subject.size() > static_cast<std::size_t>(INT_MAX)) {
        throw ExecuteTimeException(failure, R::BadLength);
    }
    return static_cast<int>(subject.size());
}

int searchedLength(const std::string& subject, int end, const char* failure)
{
    int length = subjectLength(subject, failure);
    // An end inside the subject limits the search; a negative end or one at or past the length
    // means the whole subject. Example: length 10, end 4 gives 4; end -1 or 12 gives 10; end 0
    // gives 0.
    return end >= 0 && end < length ? end : length;
}

int iteratorEnd(const std::string& subject, int end)
{
    // Unlike searchedLength this never throws: the length is capped at INT_MAX.
    int length = static_cast<int>(std::min<std::size_t>(subject.size(), INT_MAX));
    // Here an end of 0 also means the whole subject. Example: length 10, end 0 gives 10; end 4
    // gives 4.
    return end <= 0 || end >= length ? length : end;
}

}  // namespace corvel::text::pcre::detail
