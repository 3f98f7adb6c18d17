/*
 * Reads and writes the registry-export text. parseRegText joins backslash-continued physical lines
 * into logical ones, checks the header, and turns key lines into RegSection entries and value
 * lines, through parseValueLine, into RegValueEntry entries. formatRegText writes the sections
 * back out: appendValue chooses the quoted, dword, hex or typed-hex form, and appendHex wraps long
 * data. decodeRegFile and encodeRegFile convert between file bytes and UTF-8 text. textValueData
 * gives the stored UTF-16LE form that both parsing and quotableText rely on. Every error goes
 * through fail, which throws RegFileError.
 */
#include "platform/win32/RegFile.h"

#include "platform/text/Hex.h"
#include "platform/text/Utf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace platform::win32 {

namespace {

using platform::text::hexDigit;
using platform::text::toUtf16;
using platform::text::toUtf8;

// These are the registry's REG_SZ, REG_BINARY and REG_DWORD type numbers; every other type is read
// and written as hex(type).
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

// Hex data lines are wrapped before they pass this width, as the registry editor does.
constexpr std::size_t kWrapColumn = 77;

[[noreturn]] void fail(int line, std::string_view what)
{
    throw RegFileError(fmt::format("line {}: {}", line, what));
}

// Only spaces and tabs count as blanks, in both trims.
std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Compares after tolower on each byte, so only single-byte letters match across case; used for the
// dword:, hex: and hex( prefixes.
bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Reads a quoted text at the start of `s` (which begins with '"'); only \\ and \" are escapes,
// as the registry editor writes them. Leaves `s` after the closing quote.
std::string readQuoted(std::string_view& s, int line)
{
    std::string out;
    std::size_t i = 1;
    // Example: the quoted text "C:\\x" yields C:\x. A backslash before any other character, or a
    // missing closing quote, fails.
    for (;;) {
        if (i >= s.size())
            fail(line, "a quoted text has no closing quote");
        char c = s[i];
        if (c == '"')
            break;
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                fail(line, "a backslash in a quoted text must be followed by \\ or \"");
            out += s[i + 1];
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    s.remove_prefix(i + 1);
    return out;
}

std::vector<std::uint8_t> readHexBytes(std::string_view s, int line)
{
    std::vector<std::uint8_t> bytes;
    // An empty or all-blank list gives zero bytes, as hex: with nothing after it.
    s = trimRight(trimLeft(s));
    if (s.empty())
        return bytes;
    for (;;) {
        s = trimLeft(s);
        std::size_t n = 0;
        int value = 0;
        // Reads up to three digits so that a third digit is caught. One or two digits make a byte,
        // so a lone a gives 0x0a.
        while (n < s.size() && n < 3 && hexDigit(s[n]) >= 0) {
            value = value * 16 + hexDigit(s[n]);
            ++n;
        }
        if (n == 0 || n > 2)
            fail(line, "hex data must be bytes of two hex digits separated by commas");
        bytes.push_back(static_cast<std::uint8_t>(value));
        s = trimLeft(s.substr(n));
        if (s.empty())
            return bytes;
        if (s.front() != ',')
            fail(line, "hex data must be bytes of two hex digits separated by commas");
        s.remove_prefix(1);
        if (trimLeft(s).empty())
            return bytes;  // a trailing comma, as left by a joined continuation
    }
}

RegValueEntry parseValueLine(std::string_view s, int line)
{
    RegValueEntry entry;
    // @ stands for the default value and leaves the name empty; anything else must open with a
    // quoted name.
    if (s.front() == '@') {
        s.remove_prefix(1);
    } else {
        entry.name = readQuoted(s, line);
    }
    s = trimLeft(s);
    if (s.empty() || s.front() != '=')
        fail(line, "a value name must be followed by '='");
    s = trimRight(trimLeft(s.substr(1)));
    // A lone - deletes the value, and type and data stay at their defaults.
    if (s == "-") {
        entry.remove = true;
        return entry;
    }
    // A quoted value is always REG_SZ, stored as UTF-16LE with its terminating zero unit.
    if (!s.empty() && s.front() == '"') {
        std::string text = readQuoted(s, line);
        if (!trimLeft(s).empty())
            fail(line, "unexpected text after a quoted value");
        entry.type = kRegSz;
        entry.data = textValueData(text);
        return entry;
    }
    if (startsWithNoCase(s, "dword:")) {
        // Example: dword:2a gives the bytes 2a 00 00 00, least significant first. More than eight
        // digits would overflow 32 bits and are refused.
        std::string_view digits = s.substr(6);
        if (digits.empty() || digits.size() > 8)
            fail(line, "a dword value needs one to eight hex digits");
        std::uint32_t v = 0;
        for (char c : digits) {
            int d = hexDigit(c);
            if (d < 0)
                fail(line, "a dword value needs one to eight hex digits");
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        entry.type = kRegDword;
        for (int i = 0; i < 4; ++i)
            entry.data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return entry;
    }
    if (startsWithNoCase(s, "hex:")) {
        entry.type = kRegBinary;
        entry.data = readHexBytes(s.substr(4), line);
        return entry;
    }
    if (startsWithNoCase(s, "hex(")) {
        std::size_t close = s.find(')');
        // The type lies between hex( at offset 4 and the ')', so it has one to eight digits, and
        // ':' must follow at once. Example: hex(2):41,00 gives type 2 with the bytes 41 00.
        if (close == std::string_view::npos || close == 4 || close > 12 || close + 1 >= s.size() || s[close + 1] != ':')
            fail(line, "a typed hex value must read hex(type):");
        std::uint32_t type = 0;
        for (char c : s.substr(4, close - 4)) {
            int d = hexDigit(c);
            if (d < 0)
                fail(line, "a typed hex value must read hex(type):");
            type = type * 16 + static_cast<std::uint32_t>(d);
        }
        entry.type = type;
        entry.data = readHexBytes(s.substr(close + 2), line);
        return entry;
    }
    fail(line, "unknown value form");
}

// The text of a text value when it can be written as a quoted text and read back the same.
bool quotableText(const std::vector<std::uint8_t>& data, std::string& text)
{
    // Any layout that parsing could not give back byte for byte fails here, and appendValue then
    // writes the value as hex(1): instead.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    std::u16string units;
    for (std::size_t i = 0; i < data.size(); i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    // There must be exactly one zero unit, at the end. The bytes 00 00 alone are the empty text
    // and are written as "".
    if (units.back() != 0)
        return false;
    units.pop_back();
    if (units.find(char16_t(0)) != std::u16string::npos)
        return false;
    text = toUtf8(units);
    if (toUtf16(text) != units)  // an unpaired surrogate would not survive
        return false;
    // A line break would split the value line, so such texts are also written as hex.
    return text.find_first_of("\r\n") == std::string::npos;
}

std::string quote(std::string_view text)
{
    // Serves names as well as texts; the hive's validName keeps CR and LF out of the names it
    // stores.
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw RegFileError("a name holding a line break cannot be written in the export form");
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

void appendHex(std::string& out, std::string prefix, const std::vector<std::uint8_t>& data)
{
    // When a comma brings the line to 77 columns or more, the line ends with a backslash and CR
    // LF, and the data continues on a line indented by two spaces. parseRegText joins such lines
    // back.
    std::string line = std::move(prefix);
    for (std::size_t i = 0; i < data.size(); ++i) {
        line += fmt::format("{:02x}", data[i]);
        // The last byte ends the loop before its comma and the wrap check, so a wrap never leaves
        // an empty continuation line.
        if (i + 1 == data.size())
            break;
        line += ',';
        if (line.size() >= kWrapColumn) {
            out += line;
            out += "\\\r\n";
            line = "  ";
        }
    }
    out += line;
    out += "\r\n";
}

void appendValue(std::string& out, const RegValueEntry& v)
{
    // An empty name is written as @, the form parseValueLine reads as the default value.
    std::string head = (v.name.empty() ? std::string("@") : quote(v.name)) + "=";
    if (v.remove) {
        out += head + "-\r\n";
        return;
    }
    std::string text;
    if (v.type == kRegSz && quotableText(v.data, text)) {
        out += head + quote(text) + "\r\n";
    } else if (v.type == kRegDword && v.data.size() == 4) {
        std::uint32_t n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (std::uint32_t(v.data[3]) << 24);
        out += head + fmt::format("dword:{:08x}\r\n", n);
    } else if (v.type == kRegBinary) {
        appendHex(out, head + "hex:", v.data);
    } else {
        appendHex(out, head + fmt::format("hex({:x}):", v.type), v.data);
    }
}

}  // namespace

std::vector<std::uint8_t> textValueData(std::string_view text)
{
    std::vector<std::uint8_t> data;
    // Example: "A" gives 41 00 00 00, each unit low byte first, followed by the zero unit.
    for (char16_t u : toUtf16(text)) {
        data.push_back(static_cast<std::uint8_t>(u & 0xFF));
        data.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

std::vector<RegSection> parseRegText(std::string_view text)
{
    std::vector<RegSection> sections;
    // Blank lines may come before the header. After it, every logical line must be a blank, a
    // comment, a key line or a value line.
    bool headerSeen = false;
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        // One logical line: a line ending in a backslash continues on the next one.
        std::string logical;
        // Errors name the first physical line of the logical line, counting from 1.
        int firstLine = lineNo + 1;
        for (;;) {
            std::size_t nl = text.find('\n', pos);
            std::string_view physical = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            pos = nl == std::string_view::npos ? text.size() : nl + 1;
            ++lineNo;
            if (!physical.empty() && physical.back() == '\r')
                physical.remove_suffix(1);
            // Continuation lines lose their leading blanks, so the two-space indent from appendHex
            // disappears. A line hex:01, ending in a backslash, followed by a line holding 02
            // indented by two spaces, becomes hex:01,02.
            physical = trimRight(logical.empty() ? physical : trimLeft(physical));
            // Key lines, comment lines and the last line of the text never continue, even when
            // they end in a backslash.
            bool continues = !physical.empty() && physical.back() == '\\' && !physical.starts_with('[') &&
                             !trimLeft(physical).starts_with(';') && pos < text.size();
            if (continues)
                physical.remove_suffix(1);
            logical += physical;
            if (!continues)
                break;
        }
        std::string_view s = trimLeft(logical);
        if (!headerSeen) {
            if (s.empty())
                continue;
            // The header must match exactly after blanks are trimmed; a UTF-8 mark must already be
            // gone, as decodeRegFile drops it.
            if (s != kRegFileHeader)
                fail(firstLine, fmt::format("the file must begin with \"{}\"", kRegFileHeader));
            headerSeen = true;
            continue;
        }
        if (s.empty() || s.front() == ';')
            continue;
        if (s.front() == '[') {
            if (s.back() != ']')
                fail(firstLine, "a key line must end with ']'");
            RegSection section;
            // s begins with [ and ends with ], so the path is what lies between them; [] and [-]
            // name no key and fail.
            std::string_view path = s.substr(1, s.size() - 2);
            if (!path.empty() && path.front() == '-') {
                section.remove = true;
                path.remove_prefix(1);
            }
            if (path.empty())
                fail(firstLine, "a key line names no key");
            section.path = std::string(path);
            sections.push_back(std::move(section));
            continue;
        }
        if (s.front() == '"' || s.front() == '@') {
            if (sections.empty())
                fail(firstLine, "a value line comes before any key line");
            // A [-key] section only removes, so no values may follow it.
            if (sections.back().remove)
                fail(firstLine, "a value line follows a key that is being removed");
            sections.back().values.push_back(parseValueLine(s, firstLine));
            continue;
        }
        fail(firstLine, "unexpected text");
    }
    // An empty or all-blank text never reaches the header and fails here.
    if (!headerSeen)
        throw RegFileError(fmt::format("line 1: the file must begin with \"{}\"", kRegFileHeader));
    return sections;
}

std::string formatRegText(const std::vector<RegSection>& sections)
{
    // Example output: the header and CR LF, then for each section an empty line, [path] and its
    // value lines, and one empty line at the end.
    std::string out(kRegFileHeader);
    out += "\r\n";
    for (const RegSection& section : sections) {
        out += "\r\n[";
        if (section.remove)
            out += '-';
        out += section.path;
        out += "]\r\n";
        for (const RegValueEntry& v : section.values)
            appendValue(out, v);
    }
    out += "\r\n";
    return out;
}

std::string decodeRegFile(std::string_view bytes)
{
    // Only the FF FE mark selects UTF-16LE. Any other text is taken as UTF-8, with a leading EF BB
    // BF dropped.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        if (bytes.size() % 2 != 0)
            throw RegFileError("line 1: a UTF-16 file has an odd number of bytes");
        std::u16string units;
        for (std::size_t i = 2; i < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return toUtf8(units);
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return std::string(bytes);
}

std::string encodeRegFile(std::string_view text)
{
    // The output is always UTF-16LE with a mark, whatever form the file was read in.
    std::string out = "\xFF\xFE";
    for (char16_t u : toUtf16(text)) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

}  // namespace platform::win32
