// The alternative (DFA) matcher of RegExp: RegDfaMatch and RegDfaIter.
#include "corvel/text/pcre/RegExp.h"

#include "corvel/text/pcre/Pcre2.h"

#include <algorithm>
#include <array>

namespace corvel::text::pcre {

namespace {

// PCRE2 keeps at most this many offset pairs in one match block.
constexpr int maxPairs = 65535;

// The outcome of one DFA call: a classic result code and the (start, end) pairs kept, two ints per
// alternative, longest first.
struct DfaResult {
    int rc;  // classic result code; 0 when more alternatives were found than there was room for
    std::vector<int> offsets;
};

// One DFA call over subject[start, length) with a fresh, zeroed work space.
DfaResult dfaExecute(const detail::CompiledPattern* compiled, const std::string& subject, int capacity, int start,
                     int length, int options, bool utfValid)
{
    if (!compiled) {
        return {ExecuteTimeError::Null, {}};
    }
    // A null code is the copy without auto-possessification that could not be made; it is reported
    // as NoMemory, like a failed allocation.
    const pcre2_code* code = detail::dfaCode(*compiled);
    if (!code) {
        return {ExecuteTimeError::NoMemory, {}};
    }
    auto pcre2Options = detail::toPcre2DfaMatch(options);
    if (!pcre2Options) {
        return {ExecuteTimeError::BadOption, {}};
    }
    // Checked after the pattern and options, so a call with both a bad option and a negative
    // capacity reports BadOption.
    if (capacity < 0) {
        return {ExecuteTimeError::BadCount, {}};
    }
    if (start < 0) {
        return {ExecuteTimeError::BadOffset, {}};
    }
    // A block has room for at least one pair; a capacity of 0 is enforced below.
    int pairs = std::clamp(capacity, 1, maxPairs);
    // pairs is capacity clamped to [1, 65535]: capacity 0 still asks for one pair, and 70000 gets
    // 65535, the most one block holds.
    detail::MatchData data(pcre2_match_data_create(static_cast<std::uint32_t>(pairs), nullptr));
    if (!data) {
        return {ExecuteTimeError::NoMemory, {}};
    }
    // The work space lives only for this call, so nothing carries over between searches of a walk.
    std::array<int, DfaWorkspaceSize> workspace{};
    // The searched text ends at `length`, not at the subject's end; PCRE2_NO_UTF_CHECK is added
    // only when the caller says the subject was validated earlier.
    int rc = pcre2_dfa_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), static_cast<PCRE2_SIZE>(length),
                             static_cast<PCRE2_SIZE>(start), *pcre2Options | (utfValid ? PCRE2_NO_UTF_CHECK : 0u),
                             data.get(), nullptr, workspace.data(), workspace.size());
    if (rc < 0) {
        return {detail::fromPcre2Error(rc), {}};
    }
    // With capacity 0 the block still has one pair, so PCRE2 can report 1 alternative; since 1 > 0
    // that becomes the overflow result 0.
    if (rc > capacity) {
        rc = 0;
    }
    // On overflow the block is full, so the pairs kept are the block's size limited by capacity:
    // capacity 3 with 5 found keeps 3, capacity 0 keeps none.
    int kept = rc > 0 ? rc : std::min(capacity, pairs);
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
    std::vector<int> offsets(2 * static_cast<std::size_t>(kept));
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        offsets[i] = detail::toOffset(vector[i]);
    }
    return {rc, std::move(offsets)};
}

}  // namespace

// ---- RegExp (DFA) ----------------------------------------------------------------------

std::optional<RegDfaMatch> RegExp::dfaMatch(Subject subject, int capacity, int start, int end, int options,
                                            bool allowOverflow) const
{
    // A single match never claims the subject was validated, so PCRE2 checks its UTF-8 when the
    // pattern is in UTF mode.
    return dfaSearch(std::move(subject), capacity, start, end, options, allowOverflow, false);
}

std::optional<RegDfaMatch> RegExp::dfaSearch(Subject subject, int capacity, int start, int end, int options,
                                             bool allowOverflow, bool utfValid) const
{
    int length = detail::searchedLength(subject.text(), end, "PCRE DFA Exception");
    // The match is made before the search so that the search reads the match's own shared subject
    // and the offsets point into the text the match keeps.
    RegDfaMatch m(*this, std::move(subject), capacity, start, length, options);
    DfaResult result = dfaExecute(compiled_.get(), m.subject(), capacity, start, length, options, utfValid);
    if (result.rc == ExecuteTimeError::NoMatch) {
        return std::nullopt;
    }
    if (result.rc < ExecuteTimeError::NoMatch) {
        throw ExecuteTimeException("PCRE DFA Exception", result.rc);
    }
    // 0 is dfaExecute's overflow result; with allowOverflow the caller gets the alternatives that
    // fitted, none when capacity is 0.
    if (result.rc == 0 && !allowOverflow) {
        throw ExecuteTimeException("DFA Match List Overflow", 0);
    }
    // count_ starts as capacity in the constructor; here it becomes the number of pairs actually
    // kept.
    m.count_ = static_cast<int>(result.offsets.size() / 2);
    m.offsets_ = std::move(result.offsets);
    return m;
}

RegDfaIter RegExp::dfaIterate(Subject subject, int capacity, int start, int end, int options) const
{
    int last = detail::iteratorEnd(subject.text(), end);
    return RegDfaIter(*this, std::move(subject), capacity, start, last, options);
}

// ---- RegDfaMatch -----------------------------------------------------------------------

RegDfaMatch::RegDfaMatch(const RegExp& regExp, Subject subject, int capacity, int start, int end, int options)
    : regExp_(regExp),
      subject_(std::move(subject)),
      options_(options),
      start_(start),
      end_(end),
      capacity_(capacity),
      count_(capacity)
{
}

unsigned RegDfaMatch::checkedIndex(unsigned i) const
{
    // count_ is never negative here, so when it is 0 the unsigned comparison rejects every index.
    if (i >= static_cast<unsigned>(count_)) {
        throw RegException("Match index out of range");
    }
    return i;
}

std::string_view RegDfaMatch::match(unsigned i) const
{
    int from = matchStart(i);
    int to = matchEnd(i);
    return std::string_view(subject()).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

int RegDfaMatch::matchStart(unsigned i) const
{
    return offsets_[2 * checkedIndex(i)];
}

int RegDfaMatch::matchEnd(unsigned i) const
{
    return offsets_[2 * checkedIndex(i) + 1];
}

int RegDfaMatch::forEach(const Visitor& visit) const
{
    for (unsigned i = 0; i < static_cast<unsigned>(count_); ++i) {
        if (int rc = visit(match(i))) {
            return rc;
        }
    }
    return 0;
}

// ---- RegDfaIter ------------------------------------------------------------------------

RegDfaIter::RegDfaIter(const RegExp& regExp, Subject subject, int capacity, int start, int end, int options)
    : regExp_(regExp),
      subject_(std::move(subject)),
      options_(options),
      start_(start),
      end_(end),
      capacity_(capacity),
      position_(start)
{
}

std::optional<RegDfaMatch> RegDfaIter::next()
{
    // Overflow is always allowed while iterating; validated_ is false before the first search, so
    // that search always lets PCRE2 validate the subject.
    auto m = regExp_.dfaSearch(subject_, capacity_, position_, end_, options_, true,
                               detail::skipsUtfCheck(validated_, subject(), position_));
    // Reached only when the search did not throw, so PCRE2 accepted the subject whether or not it
    // matched.
    validated_ = true;
    if (!m) {
        position_ = end_;
        return std::nullopt;
    }
    // Alternative 0 is the longest, so the next search starts after the longest alternative found
    // here.
    int longestEnd = m->matchEnd(0);
    // An empty longest alternative at position_ would leave position_ unchanged, and next() would
    // return the same result forever.
    if (longestEnd == position_) {
        throw RegException("Unlimited iteration");
    }
    position_ = longestEnd;
    return m;
}

int RegDfaIter::forEach(const Visitor& visit)
{
    // reset() runs first, so forEach begins at start_ whatever next() calls came before.
    return detail::visitFromStart(*this, visit);
}

}  // namespace corvel::text::pcre
