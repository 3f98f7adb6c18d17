// RegTemplate: replacement templates, read either with the template-syntax pattern (parse)
// or with a small character scanner of a reduced syntax (parseChars).
#include "corvel/text/pcre/RegExp.h"

#include "corvel/text/convert/Utf.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace corvel::text::pcre {

namespace {

// The template syntax, one alternative per escape form; the first that fits wins.
constexpr std::string_view syntaxPattern =
    R"(\\g<(?P<gn>\w+)>|\\g\((?P<gi>\d+)\)|\\x\{(?P<hex>[0-9a-fA-F]{1,8})\}|\\x(?P<hex2>[0-9a-fA-F]{1,2}))"
    R"(|\\(?P<gi2>\d{1,2})|\\c(?P<ctl>[a-zA-Z])|\\(?P<chr>.))";

// Compiled on first use; PCRE2 patterns may be matched from several threads at once.
const RegExp& templateSyntax()
{
    // Built once, on the first call, and shared by every later parse; C++ makes that first
    // construction thread-safe.
    static const RegExp syntax(syntaxPattern, CompileTimeOption::Utf8);
    return syntax;
}

// The character a backslash and this letter stand for, or 0 when the letter has no entry.
char escapeOf(char letter)
{
    // Each listed letter maps to the code given for it, e.g. 'n' gives 10; any other letter gives
    // 0, which escaped reads as no entry.
    switch (letter) {
    case 'a': return 7;
    case 'b': return 8;
    case 't': return 9;
    case 'v': return 11;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 'e': return 27;
    default: return 0;
    }
}

// One byte with an entry becomes its code. Anything else, e.g. "q" or a multi-byte UTF-8
// character, comes back unchanged, so an unknown escape yields the character itself.
std::string escaped(std::string_view character)
{
    if (character.size() == 1) {
        if (char c = escapeOf(character[0])) {
            return std::string(1, c);
        }
    }
    return std::string(character);
}

// Digits that overflow an int name no group that exists; saturating keeps them out of range.
int decimalValue(std::string_view digits)
{
    int value = 0;
    // Only \d digits reach here, so the remaining failure is a value beyond int, e.g.
    // "99999999999", which becomes INT_MAX.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    return error == std::errc() ? value : INT_MAX;
}

// UTF-8 of a Unicode scalar value; anything else (a surrogate, or above U+10FFFF) has no
// valid encoding and is refused.
std::string utf8Of(std::string_view hexDigits)
{
    // At most eight hex digits arrive, so v fits in 32 bits. \x{110000} and \x{D800} throw, while
    // \xE9 gives U+00E9, two bytes in UTF-8.
    std::uint32_t v = 0;
    std::from_chars(hexDigits.data(), hexDigits.data() + hexDigits.size(), v, 16);
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        throw RegException("Invalid Code Point");
    }
    const auto codePoint = static_cast<char32_t>(v);
    return convert::toUtf8(std::u32string_view(&codePoint, 1));
}

bool tookPart(const RegMatch& m, std::string_view name)
{
    // A named group counts as having taken part when its start offset is not negative.
    return m.start(name) >= 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

RegTemplate::RegTemplate(std::string_view templateText)
{
    parse(templateText);
}

void RegTemplate::addLiteral(std::string text)
{
    // expand runs the instructions in the order they were added.
    instructions_.push_back({RegTInst::Literal, std::move(text), 0});
}

void RegTemplate::addGroup(int n)
{
    instructions_.push_back({RegTInst::GroupNumber, std::string(), n});
}

void RegTemplate::addGroupName(std::string name)
{
    instructions_.push_back({RegTInst::GroupName, std::move(name), 0});
}

std::string RegTemplate::expand(const RegMatch& m) const
{
    std::string out;
    // The reservation only saves early reallocations; longer results grow as usual.
    out.reserve(128);
    for (const RegTInst& inst : instructions_) {
        switch (inst.code) {
        case RegTInst::Literal:
            out += inst.text;
            break;
        case RegTInst::GroupNumber:
            // A negative number wraps far above any group count and is refused as such.
            out += m.group(static_cast<unsigned>(inst.number));
            break;
        case RegTInst::GroupName:
            out += m.group(std::string_view(inst.text));
            break;
        default:
            throw RegException("Error template instruction");
        }
    }
    return out;
}

void RegTemplate::parse(std::string_view templateText)
{
    std::size_t p = 0;
    // Each match is one escape. Text before it, and after the last match, becomes literal
    // instructions, with p marking the end of what has been consumed.
    RegIter iter = templateSyntax().iterate(templateText, 0, 0, 0);
    while (auto m = iter.next()) {
        auto matchStart = static_cast<std::size_t>(m->start(0u));
        if (p < matchStart) {
            addLiteral(std::string(templateText.substr(p, matchStart - p)));
        }
        // Each alternative of the syntax holds one named group, so only one branch below applies
        // and the order of the tests does not matter.
        if (tookPart(*m, "gn")) {
            addGroupName(std::string(m->group("gn")));
        } else if (tookPart(*m, "gi")) {
            addGroup(decimalValue(m->group("gi")));
        } else if (tookPart(*m, "gi2")) {
            addGroup(decimalValue(m->group("gi2")));
        } else if (tookPart(*m, "chr")) {
            addLiteral(escaped(m->group("chr")));
        } else if (tookPart(*m, "ctl")) {
            // Either case gives the same code: 'c' gives 99 - 96 = 3 and 'C' gives 67 - 64 = 3.
            char letter = m->group("ctl")[0];
            addLiteral(std::string(1, static_cast<char>(letter >= 'a' ? letter - 96 : letter - 64)));
        } else if (tookPart(*m, "hex")) {
            addLiteral(utf8Of(m->group("hex")));
        } else if (tookPart(*m, "hex2")) {
            addLiteral(utf8Of(m->group("hex2")));
        }
        p = static_cast<std::size_t>(m->end(0u));
    }
    // A final backslash with nothing after it matches no alternative and stays in this literal.
    if (p < templateText.size()) {
        addLiteral(std::string(templateText.substr(p)));
    }
}

void RegTemplate::parseChars(std::string_view templateText)
{
    enum class State { Text, Backslash, G, Name, Number, Digits };
    State state = State::Text;
    // One buffer serves every state, holding literal text, a name or digits; each switch to
    // another kind flushes or clears it first.
    std::string token;

    auto flushText = [&] {
        if (!token.empty()) {
            addLiteral(std::move(token));
            token.clear();
        }
    };
    // std::stoi throws the standard conversion error for digits beyond an int.
    auto flushNumber = [&] {
        addGroup(std::stoi(token));
        token.clear();
        state = State::Text;
    };

    for (char c : templateText) {
        switch (state) {
        case State::Text:
            if (c == '\\') {
                state = State::Backslash;
            } else {
                token += c;
            }
            break;
        case State::Backslash:
            // Unlike parse, a \g followed by anything but < or ( throws instead of giving a
            // literal g.
            if (c == 'g') {
                flushText();
                state = State::G;
            } else if (isDigit(c)) {
                flushText();
                token += c;
                state = State::Digits;
            } else {
                // Only this byte is looked up; the rest of a multi-byte character follows as
                // ordinary text.
                token += escaped(std::string_view(&c, 1));
                state = State::Text;
            }
            break;
        case State::G:
            if (c == '<') {
                state = State::Name;
            } else if (c == '(') {
                state = State::Number;
            } else {
                throw RegException("Invalid Group Instruction");
            }
            break;
        case State::Name:
            if (c != '>') {
                token += c;
            } else if (token.empty()) {
                throw RegException("Invalid GN");
            } else {
                addGroupName(std::move(token));
                token.clear();
                state = State::Text;
            }
            break;
        case State::Number:
            if (isDigit(c)) {
                token += c;
            } else if (c == ')' && !token.empty()) {
                flushNumber();
            } else {
                throw RegException("Invalid GI");
            }
            break;
        case State::Digits:
            // At most two digits; whatever follows starts a new text token.
            if (isDigit(c)) {
                token += c;
                flushNumber();
            } else {
                flushNumber();
                if (c == '\\') {
                    state = State::Backslash;
                } else {
                    token += c;
                }
            }
            break;
        }
    }

    switch (state) {
    case State::Text:
        flushText();
        break;
    case State::Digits:
        flushNumber();
        break;
    case State::Name:
        if (token.empty()) {
            throw RegException("Corrupt Template String");
        }
        addGroupName(std::move(token));
        break;
    case State::Number:
        if (token.empty()) {
            throw RegException("Corrupt Template String");
        }
        flushNumber();
        break;
    case State::Backslash:
    case State::G:
        throw RegException("Corrupt Template String");
    }
}

}  // namespace corvel::text::pcre
