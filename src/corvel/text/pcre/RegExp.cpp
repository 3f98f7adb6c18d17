// RegExp, RegMatch and RegIter: compiling, single matches and the walk over successive
// matches that matchAll, split and replace share.
#include "corvel/text/pcre/RegExp.h"

#include "corvel/text/pcre/Pcre2.h"

#include <algorithm>

namespace corvel::text::pcre {

namespace {

using detail::CompiledPattern;

// One backtracking match; fills `offsets` (2 per group) and gives the classic result code.
// std::string::data() is never null, so an empty subject is searched as an empty text.
int execute(const CompiledPattern* compiled, const std::string& subject, int start, int length,
            int options, bool utfValid, std::vector<int>& offsets)
{
    if (!compiled) {
        return ExecuteTimeError::Null;
    }
    auto pcre2Options = detail::toPcre2Match(options);
    if (!pcre2Options) {
        return ExecuteTimeError::BadOption;
    }
    if (start < 0) {
        return ExecuteTimeError::BadOffset;
    }
    // The block is sized from the pattern, with a pair for group 0 and one for each capturing
    // group.
    detail::MatchData data(pcre2_match_data_create_from_pattern(compiled->code.get(), nullptr));
    if (!data) {
        return ExecuteTimeError::NoMemory;
    }
    int rc = pcre2_match(compiled->code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                         static_cast<PCRE2_SIZE>(length), static_cast<PCRE2_SIZE>(start),
                         *pcre2Options | (utfValid ? PCRE2_NO_UTF_CHECK : 0u), data.get(), nullptr);
    if (rc < 0) {
        return detail::fromPcre2Error(rc);
    }
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
    // pairs is bounded by both the block and `offsets`, which the RegMatch sized to 2 *
    // (groupCount + 1).
    std::size_t pairs = std::min<std::size_t>(pcre2_get_ovector_count(data.get()), offsets.size() / 2);
    // Groups above the highest one that took part are not written by every PCRE2 path.
    std::size_t set = rc == 0 ? pairs : std::min<std::size_t>(pairs, static_cast<std::size_t>(rc));
    // A positive rc is one more than the highest group that took part: for (a)|(b) on "a", rc is
    // 2, so pairs 0 and 1 are copied and group 2 keeps the -1 the RegMatch constructor gave it.
    for (std::size_t i = 0; i < set; ++i) {
        offsets[2 * i] = detail::toOffset(vector[2 * i]);
        offsets[2 * i + 1] = detail::toOffset(vector[2 * i + 1]);
    }
    return rc;
}

// The successive-match walk: from 0 over the whole subject, each search from the end of the
// previous match; an empty match where its search began stops it with "Unlimited iteration".
template <typename Visit>
void walk(const RegExp& regExp, Subject subject, int options, Visit visit)
{
    // Start 0 and end 0 make the iterator cover the whole subject, whatever its length.
    RegIter iter = regExp.iterate(std::move(subject), 0, 0, options);
    // Each match reaches visit before the next search; an exception from next() leaves walk, and
    // the caller's partial results go with it.
    while (auto m = iter.next()) {
        visit(*m);
    }
}

}  // namespace

// ---- RegExp ----------------------------------------------------------------------------

RegExp::RegExp(std::string_view pattern, int options)
{
    compile(pattern, options);
}

RegExp RegExp::create(std::string_view pattern, int options)
{
    return RegExp(pattern, options);
}

std::string RegExp::pattern() const
{
    return compiled_ ? compiled_->pattern : std::string();
}

int RegExp::options() const
{
    return compiled_ ? compiled_->options : 0;
}

int RegExp::groupCount() const
{
    return compiled_ ? compiled_->groupCount : 0;
}

void RegExp::compile(std::string_view pattern, int options)
{
    // A RegExp compiles once; a default-constructed one may still call compile.
    if (compiled_) {
        throw RegException("Can compile only once");
    }
    // Options PCRE2 cannot express are reported as PCRE2's bad-options error at offset 0, before
    // anything is compiled.
    auto settings = detail::toPcre2Compile(options);
    if (!settings) {
        throw CompileTimeException(detail::pcre2ErrorText(PCRE2_ERROR_BAD_OPTIONS), PCRE2_ERROR_BAD_OPTIONS, 0);
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // The pattern is built in full before it is stored, so a failed compile leaves compiled_ null
    // and compile may be tried again.
    auto compiled = std::make_shared<CompiledPattern>();
    compiled->code = detail::compileCode(pattern, *settings, errorCode, errorOffset);
    if (!compiled->code) {
        throw CompileTimeException(detail::pcre2ErrorText(errorCode), errorCode, static_cast<int>(errorOffset));
    }
    std::uint32_t captures = 0;
    // The capture count becomes groupCount, which sizes the offsets of every RegMatch made from
    // this pattern.
    pcre2_pattern_info(compiled->code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    compiled->pattern = std::string(pattern);
    compiled->options = options;
    compiled->groupCount = static_cast<int>(captures);
    compiled_ = std::move(compiled);
}

void RegExp::study()
{
    if (!compiled_) {
        throw CompileTimeException("argument not a compiled regular expression", -1, -1);
    }
}

int RegExp::groupNumber(std::string_view name) const
{
    if (!compiled_) {
        return ExecuteTimeError::Null;
    }
    // PCRE2 reads the name as a zero-terminated string, so the view is copied into one.
    std::string zeroTerminated(name);
    PCRE2_SPTR first = nullptr;
    PCRE2_SPTR last = nullptr;
    int rc = pcre2_substring_nametable_scan(compiled_->code.get(),
                                            reinterpret_cast<PCRE2_SPTR>(zeroTerminated.c_str()), &first, &last);
    if (rc < 0) {
        // An unknown name gives a negative code, which callers take as no such group.
        return detail::fromPcre2Error(rc);
    }
    // A name-table entry begins with the group number, two bytes, high byte first.
    return (first[0] << 8) | first[1];
}

std::optional<RegMatch> RegExp::match(Subject subject, int start, int end, int options) const
{
    return search(std::move(subject), start, end, options, false);
}

std::optional<RegMatch> RegExp::search(Subject subject, int start, int end, int options, bool utfValid) const
{
    int length = detail::searchedLength(subject.text(), end, "PCRE Execute Time Exception");
    // The match is built first, so execute writes straight into its offsets, already filled with
    // -1, and reads the subject through the match's shared text.
    RegMatch m(*this, std::move(subject), start, length, options);
    int rc = execute(compiled_.get(), m.subject(), start, length, options, utfValid, m.offsets_);
    if (rc == ExecuteTimeError::NoMatch) {
        return std::nullopt;
    }
    // Null, BadOption and every PCRE2 error lie below -1 and throw; a result of 0 or more is a
    // match.
    if (rc < ExecuteTimeError::NoMatch) {
        throw ExecuteTimeException("PCRE Execute Time Exception", rc);
    }
    return m;
}

std::vector<RegMatch> RegExp::matchAll(Subject subject, int options) const
{
    std::vector<RegMatch> matches;
    matches.reserve(32);
    // Each match is moved out of the iterator's optional, which walk does not touch again; a* on
    // "b" makes the walk throw instead of returning an empty list.
    walk(*this, std::move(subject), options, [&](RegMatch& m) { matches.push_back(std::move(m)); });
    return matches;
}

RegIter RegExp::iterate(Subject subject, int start, int end, int options) const
{
    int last = detail::iteratorEnd(subject.text(), end);
    return RegIter(*this, std::move(subject), start, last, options);
}

std::vector<std::string> RegExp::split(Subject subject, int options) const
{
    std::vector<std::string> parts;
    parts.reserve(32);
    const std::string& text = subject.text();
    std::size_t previous = 0;
    // subject is copied, not moved, so `text` stays valid and shares the matches' string; each
    // match adds the text before it and then every group's text, empty for a group that took no
    // part: (,) on "a,b" gives "a", ",", "b".
    walk(*this, subject, options, [&](const RegMatch& m) {
        parts.emplace_back(text, previous, static_cast<std::size_t>(m.start(0u)) - previous);
        for (int g = 1; g <= m.groupCount(); ++g) {
            parts.emplace_back(m.group(static_cast<unsigned>(g)));
        }
        previous = static_cast<std::size_t>(m.end(0u));
    });
    // The rest after the last match is always added, so a subject with no match comes back as its
    // only part.
    parts.emplace_back(text, previous);
    return parts;
}

std::string RegExp::replace(Subject subject, const Replacer& replacer, int options) const
{
    const std::string& text = subject.text();
    std::string out;
    out.reserve(text.size());
    std::size_t previous = 0;
    // Text between matches is copied as it is and each match becomes the replacer's result: a
    // replacer giving "-" for , on "a,b" yields "a-b".
    walk(*this, subject, options, [&](const RegMatch& m) {
        out.append(text, previous, static_cast<std::size_t>(m.start(0u)) - previous);
        out += replacer(m);
        previous = static_cast<std::size_t>(m.end(0u));
    });
    out.append(text, previous);
    return out;
}

std::string RegExp::replace(Subject subject, const RegTemplate& templ, int options) const
{
    // The lambda holds the template by reference; the template outlives this call.
    return replace(std::move(subject), Replacer([&templ](const RegMatch& m) { return templ.expand(m); }), options);
}

std::string RegExp::replace(Subject subject, std::string_view templateText, int options) const
{
    // The template text is parsed once per call, not once per match.
    return replace(std::move(subject), RegTemplate(templateText), options);
}

// ---- RegMatch --------------------------------------------------------------------------

RegMatch::RegMatch(const RegExp& regExp, Subject subject, int startOffset, int endLimit, int options)
    : regExp_(regExp),
      subject_(std::move(subject)),
      groupCount_(regExp.groupCount()),
      options_(options),
      startOffset_(startOffset),
      endLimit_(endLimit),
      offsets_(2 * (static_cast<std::size_t>(groupCount_) + 1), -1)
{
}

unsigned RegMatch::checkedGroup(unsigned n) const
{
    // Group 0 is the whole match, so n may equal groupCount_: with 2 groups, 0, 1 and 2 pass.
    if (n > static_cast<unsigned>(groupCount_)) {
        throw RegException("Group index out of range");
    }
    return n;
}

unsigned RegMatch::namedGroup(std::string_view name) const
{
    int n = regExp_.groupNumber(name);
    // Unlike group(name), which gives the empty text, an unknown name throws here.
    if (n < 0) {
        throw RegException("Error group name");
    }
    return static_cast<unsigned>(n);
}

std::string_view RegMatch::group(unsigned n) const
{
    checkedGroup(n);
    int from = offsets_[2 * n];
    int to = offsets_[2 * n + 1];
    // \K can put a match's start after its end; such a group reads as empty.
    if (from < 0 || to < from) {
        return {};
    }
    return std::string_view(subject()).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

std::string_view RegMatch::group(std::string_view name) const
{
    int n = regExp_.groupNumber(name);
    return n < 0 ? std::string_view() : group(static_cast<unsigned>(n));
}

int RegMatch::start(unsigned n) const
{
    // A group that took no part gives -1.
    return offsets_[2 * checkedGroup(n)];
}

int RegMatch::start(std::string_view name) const
{
    return start(namedGroup(name));
}

int RegMatch::end(unsigned n) const
{
    return offsets_[2 * checkedGroup(n) + 1];
}

int RegMatch::end(std::string_view name) const
{
    return end(namedGroup(name));
}

std::string RegMatch::expand(const RegTemplate& templ) const
{
    return templ.expand(*this);
}

std::string RegMatch::expand(std::string_view templateText) const
{
    return RegTemplate(templateText).expand(*this);
}

// ---- RegIter ---------------------------------------------------------------------------

RegIter::RegIter(const RegExp& regExp, Subject subject, int start, int end, int options)
    : regExp_(regExp), subject_(std::move(subject)), options_(options), start_(start), end_(end), position_(start)
{
}

std::optional<RegMatch> RegIter::next()
{
    // validated_ is false for an iterator's first search, so PCRE2 checks the subject at least
    // once.
    auto m = regExp_.search(subject_, position_, end_, options_,
                            detail::skipsUtfCheck(validated_, subject(), position_));
    // Set only after a search that did not throw, so PCRE2 has accepted the subject once.
    validated_ = true;
    if (!m) {
        position_ = end_;
        return std::nullopt;
    }
    // The end is compared with the search position, so any non-empty match passes; a* on "b" finds
    // the empty match at 0 and throws.
    if (m->end(0u) == position_) {
        throw RegException("Unlimited iteration");
    }
    position_ = m->end(0u);
    return m;
}

int RegIter::forEach(const Visitor& visit)
{
    // reset() comes first, so forEach always visits from start_, not from where next() left off.
    return detail::visitFromStart(*this, visit);
}

}  // namespace corvel::text::pcre
