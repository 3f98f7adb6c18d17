/*
 * Converts text between UTF-8, UTF-16 and UTF-32. Decoding goes through decodeUtf8, which reads
 * one code point and rejects bad lead bytes and truncated, overlong, surrogate and out-of-range
 * sequences. nextCodePoint turns each rejection into U+FFFD after consuming one byte, so decoding
 * resumes at the next byte. Encoding goes through appendUtf8, which replaces surrogates and values
 * above U+10FFFF the same way, so the UTF-8 it writes is always well formed. Null C strings read
 * as empty.
 */
#include "platform/text/Utf.h"

namespace platform::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp)
{
    // A lone surrogate from the UTF-16 conversion, or any invalid char32_t, lands here and is
    // written as U+FFFD in three bytes.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point starting at text[i] and advances i; malformed sequences yield U+FFFD
// and consume one byte.
char32_t nextCodePoint(std::string_view text, size_t& i) { return decodeUtf8(text, i).value_or(kReplacement); }

}  // namespace

std::optional<char32_t> decodeUtf8(std::string_view text, size_t& i)
{
    auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return std::nullopt;
    }
    // A lead byte whose sequence runs past the end is rejected and consumes only itself; i must be
    // below text.size() on entry.
    if (i + len > text.size()) {
        ++i;
        return std::nullopt;
    }
    for (int k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms are refused: C0 AF decodes to 0x2F, below kMin[2] = 0x80, so it yields none
    // and i moves one byte.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += len;
    return cp;
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        // A high surrogate followed by a low one joins: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, u);
    }
    return out;
}

std::string toUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        appendUtf8(out, c);
    return out;
}

std::u16string toUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = nextCodePoint(text, i);
        // 0x1F600 splits back: after subtracting 0x10000, 0xF600 gives D800 + 0x3D and DC00 +
        // 0x200.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::u32string toUtf32(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
        out += nextCodePoint(text, i);
    return out;
}

std::string_view fromStringz(const char* p) { return p ? std::string_view(p) : std::string_view(); }

std::string fromString16z(const char16_t* p)
{
    if (!p)
        return {};
    return toUtf8(std::u16string_view(p));
}

}  // namespace platform::text
