/*
 * Looks up interface and site texts in the dictionary of the configured site locale, and turns
 * link lines into HTML list items. It also writes a record's stored timestamps through a brace
 * layout in the site's culture, and forwards status, error and body calls to the installed output
 * hooks. A date passes from the stored text through parseStoredTime and cultureLocale to one ICU
 * formatter per placeholder, formatted on GMT. Each hook call does nothing while
 * engine::outputHooks() returns null; traceLine writes to standard output and, for errors, to the
 * log as well.
 */
#include "corvel/text/Blank.h"
#include "corvel/text/Html.h"
#include "tarnwick/utils/Translate.h"

#include "tarnwick/config/Config.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/engine/OutputHooks.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

namespace tarnwick {

namespace {

using corvel::text::trimmed;

std::string lowered(std::string s)
{
    // Each byte goes through unsigned char first, because std::tolower on a negative char value is
    // undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Null when there is no configuration or no dictionary under the current siteLocale; the pointer
// refers into the configuration's own map.
const std::map<std::string, std::string>* dictionaryOf(
    const std::map<std::string, std::map<std::string, std::string>>& dictionaries)
{
    auto* c = config::config();
    if (!c)
        return nullptr;
    auto found = dictionaries.find(c->siteLocale());
    return found == dictionaries.end() ? nullptr : &found->second;
}

std::string lookup(const std::map<std::string, std::string>* dictionary, const std::string& key)
{
    if (!dictionary)
        return key;
    auto found = dictionary->find(key);
    return found == dictionary->end() ? key : found->second;
}

// --- dates -------------------------------------------------------------------------------

struct LocalTime {
    int year, month, day, hour, minute, second;
};

// Reads exactly `digits` decimal digits: "2008-" with digits 4 gives 2008 and moves pos to 4. On
// failure pos stays put, but out may hold a partial value.
bool readNumber(std::string_view s, size_t& pos, size_t digits, int& out)
{
    if (pos + digits > s.size())
        return false;
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    pos += digits;
    return true;
}

bool expect(std::string_view s, size_t& pos, char c)
{
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is a leap year and 1900 is not, so February 1900 has 28 days.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The stored form is "yyyy-MM-ddTHH:mm:ss"; also read are a date alone, a blank for the "T",
// minutes without seconds and a fraction of a second. A zone is not read: stored times are
// local wall-clock times.
std::optional<LocalTime> parseStoredTime(std::string_view s)
{
    // Trace: "2008-05-05 13:45" reads the date, accepts the blank, reads 13 and 45, and leaves
    // seconds at 0. "2008-05-05T" fails at the hour. A fraction such as ".123" is skipped, not
    // kept, and any text left after it is rejected.
    LocalTime t{0, 0, 0, 0, 0, 0};
    size_t pos = 0;
    if (!readNumber(s, pos, 4, t.year) || !expect(s, pos, '-') || !readNumber(s, pos, 2, t.month) ||
        !expect(s, pos, '-') || !readNumber(s, pos, 2, t.day))
        return std::nullopt;
    if (pos < s.size()) {
        if (s[pos] != 'T' && s[pos] != ' ')
            return std::nullopt;
        ++pos;
        if (!readNumber(s, pos, 2, t.hour) || !expect(s, pos, ':') || !readNumber(s, pos, 2, t.minute))
            return std::nullopt;
        if (pos < s.size() && (!expect(s, pos, ':') || !readNumber(s, pos, 2, t.second)))
            return std::nullopt;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            size_t start = pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
                ++pos;
            if (pos == start)
                return std::nullopt;
        }
        if (pos != s.size())
            return std::nullopt;
    }
    // The month range is checked before daysInMonth because of short-circuit order, which keeps
    // days[month - 1] inside the table. Hours and minutes cannot be negative because only digits
    // are read.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

bool isKnownCulture(const std::string& name)
{
    // Built once, on the first call: ICU's available locales as lowercased language tags, so the
    // test ignores case ("EN-us" matches "en-us").
    static const std::set<std::string> known = [] {
        std::set<std::string> tags;
        int32_t count = 0;
        const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) {
            UErrorCode status = U_ZERO_ERROR;
            std::string tag = locales[i].toLanguageTag<std::string>(status);
            if (U_SUCCESS(status))
                tags.insert(lowered(tag));
        }
        return tags;
    }();
    return known.count(lowered(name)) != 0;
}

icu::Locale cultureLocale(const std::string& name)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale;
    if (isKnownCulture(name))
        locale = icu::Locale::forLanguageTag(name, status);
    // Throws for an unknown name, for a tag ICU cannot parse, and for a bogus locale, all with the
    // same message.
    if (!isKnownCulture(name) || U_FAILURE(status) || locale.isBogus())
        throw std::invalid_argument(fmt::format("Culture name {} is not supported.", name));
    return locale;
}

std::unique_ptr<icu::DateFormat> makeFormatter(const std::string& pattern, const icu::Locale& locale)
{
    using DF = icu::DateFormat;
    // An empty pattern means "G". Only the eight listed letters map to ICU styles; any other
    // single letter, such as "y", falls through and is used as an ICU pattern.
    std::string p = pattern.empty() ? "G" : pattern;
    if (p.size() == 1) {
        switch (p[0]) {
        case 'd': return std::unique_ptr<DF>(DF::createDateInstance(DF::kShort, locale));
        case 'D': return std::unique_ptr<DF>(DF::createDateInstance(DF::kFull, locale));
        case 't': return std::unique_ptr<DF>(DF::createTimeInstance(DF::kShort, locale));
        case 'T': return std::unique_ptr<DF>(DF::createTimeInstance(DF::kMedium, locale));
        case 'f': return std::unique_ptr<DF>(DF::createDateTimeInstance(DF::kFull, DF::kShort, locale));
        case 'F': return std::unique_ptr<DF>(DF::createDateTimeInstance(DF::kFull, DF::kMedium, locale));
        case 'g': return std::unique_ptr<DF>(DF::createDateTimeInstance(DF::kShort, DF::kShort, locale));
        case 'G': return std::unique_ptr<DF>(DF::createDateTimeInstance(DF::kShort, DF::kMedium, locale));
        default: break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(p), locale, status);
    if (U_FAILURE(status))
        throw std::invalid_argument(fmt::format("date pattern not usable: {}", p));
    return formatter;
}

std::string formatTimeWith(const std::string& pattern, const LocalTime& t, const icu::Locale& locale)
{
    // The stored time is a wall-clock time: it is placed on GMT and formatted in GMT, so no
    // zone or daylight-saving rule can shift it.
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    // clear() zeroes every field, milliseconds included, before set(). ICU months start at 0,
    // hence t.month - 1.
    calendar.clear();
    calendar.set(t.year, t.month - 1, t.day, t.hour, t.minute, t.second);
    UDate when = calendar.getTime(status);
    if (U_FAILURE(status))
        throw std::runtime_error(fmt::format("date out of range: {}", u_errorName(status)));
    // A new formatter is built for each placeholder, so one layout may mix styles, as in "{:d}
    // {:T}".
    auto formatter = makeFormatter(pattern, locale);
    if (!formatter)
        throw std::runtime_error(fmt::format("no date format for {}", pattern));
    formatter->setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    formatter->format(when, out);
    std::string result;
    out.toUTF8String(result);
    return result;
}

std::string formatStored(const std::string& layout, const RowMap& record, const char* column)
{
    auto field = record.find(column);
    // A missing column or unreadable text returns the empty text before the culture is resolved,
    // so an unsupported culture throws only when a date is present.
    auto time = parseStoredTime(field == record.end() ? std::string() : trimmed(field->second));
    if (!time)
        return {};
    auto* c = config::config();
    // Without a configuration the culture is "en-US".
    icu::Locale locale = cultureLocale(c ? c->siteLocale() : std::string("en-US"));

    std::string out;
    for (size_t i = 0; i < layout.size(); ++i) {
        char ch = layout[i];
        // Doubled braces are checked before a placeholder opens, so "{{" writes a literal "{". A
        // placeholder ends at its first "}", so its pattern cannot contain one.
        if (ch == '{' && i + 1 < layout.size() && layout[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (ch == '}' && i + 1 < layout.size() && layout[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (ch == '{') {
            size_t close = layout.find('}', i);
            if (close == std::string::npos)
                throw std::invalid_argument(fmt::format("date layout has an open brace: {}", layout));
            std::string_view placeholder(layout.data() + i + 1, close - i - 1);
            size_t colon = placeholder.find(':');
            std::string_view index = placeholder.substr(0, colon);
            // The part before the colon must be digits or empty ("{}" and "{:g}" pass; "{g}"
            // throws). The digits are not used, so every placeholder formats the same time.
            // Example: "Posted {:dd MMM yyyy}" with "2008-05-05T13:45:07" in en-US gives "Posted
            // 05 May 2008".
            if (!std::all_of(index.begin(), index.end(), [](char d) { return d >= '0' && d <= '9'; }))
                throw std::invalid_argument(fmt::format("date layout not usable: {}", layout));
            std::string pattern = colon == std::string_view::npos ? std::string() : std::string(placeholder.substr(colon + 1));
            out += formatTimeWith(pattern, *time, locale);
            i = close;
        } else if (ch == '}') {
            throw std::invalid_argument(fmt::format("date layout has a lone closing brace: {}", layout));
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

const std::map<std::string, std::string>* siteTextDictionary()
{
    auto* c = config::config();
    // dictionaryOf reads the configuration again for siteLocale, so both lookups use the same
    // current setting.
    return c ? dictionaryOf(c->siteTexts) : nullptr;
}

const std::map<std::string, std::string>* uiDictionary()
{
    auto* c = config::config();
    return c ? dictionaryOf(c->uiTexts) : nullptr;
}

std::string tr(const std::string& key) { return lookup(uiDictionary(), key); }
std::string trSite(const std::string& key) { return lookup(siteTextDictionary(), key); }

std::string linksToHtml(const std::string& text)
{
    std::string out;
    corvel::text::forEachKeyValueLine(text, [&](const std::string& name, const std::string& address) {
        // Lines are parsed by corvel::text::forEachKeyValueLine; only the address is escaped here,
        // and the name goes into the markup unchanged.
        out += fmt::format("<li><a href=\"{}\" target=\"_blank\">{}</a></li>", corvel::text::escapeAttribute(address), name);
    });
    return out;
}

std::string navToHtml(const std::string& text) { return linksToHtml(text); }

std::string formatCreatedOn(const std::string& layout, const RowMap& record)
{
    return formatStored(layout, record, "created_on");
}

std::string formatModifiedOn(const std::string& layout, const RowMap& record)
{
    return formatStored(layout, record, "modified_on");
}

// An empty list gives ""; empty texts still get their blanks, so {"a", "", "b"} gives "a  b".
std::string joinTexts(std::initializer_list<std::string_view> texts)
{
    std::string out;
    bool first = true;
    for (auto t : texts) {
        if (!first)
            out += ' ';
        out += t;
        first = false;
    }
    return out;
}

namespace detail {

void setStatusLine(const std::string& text)
{
    if (auto* hooks = engine::outputHooks())
        hooks->setStatus(text);
}

void setPageError(const std::string& text)
{
    if (auto* hooks = engine::outputHooks())
        hooks->setPageErrorMessage(text);
}

void traceLine(std::initializer_list<std::string_view> texts, bool error)
{
    // With no texts, nothing is written, not even the "error: " prefix.
    if (texts.size() == 0)
        return;
    std::string line = (error ? "error: " : "") + joinTexts(texts);
    // std::endl flushes, so a trace is out even if the process stops right after it.
    std::cout << line << std::endl;
    if (error)
        config::logger().error("{}", line);
}

}  // namespace detail

void showStatusError(const std::string& message)
{
    if (auto* hooks = engine::outputHooks())
        hooks->showStatusError(message);
}

void setBodyText(const std::string& text)
{
    if (auto* hooks = engine::outputHooks())
        hooks->setBodyText(text);
}

void showError(const std::string& message, const std::string& caption)
{
    if (auto* hooks = engine::outputHooks())
        hooks->showError(message, caption);
}

void showWarning(const std::string& message, const std::string& caption)
{
    if (auto* hooks = engine::outputHooks())
        hooks->showWarning(message, caption);
}

}  // namespace tarnwick
