// The automation layer's text: a counted UTF-16 string that may also be null. Null and empty
// are different values (a null BSTR is "no text given"; an empty one was made from a text that
// began with a zero unit); both have length 0. This is a value: copying copies the text, and
// freeing only makes it null, so nothing can be freed twice or leak.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::win32 {

class Bstr {
public:
    Bstr() = default;

    bool isNull() const { return !text_.has_value(); }
    // The units, zero-terminated; null for a null BSTR.
    const char16_t* data() const { return text_ ? text_->c_str() : nullptr; }

    friend bool operator==(const Bstr&, const Bstr&) = default;

private:
    friend Bstr sysAllocString(const char16_t* text);
    friend Bstr sysAllocStringLen(const char16_t* text, std::uint32_t length);
    friend std::uint32_t sysStringLen(const Bstr& text);
    friend void sysFreeString(Bstr& text);

    std::optional<std::u16string> text_;
};

// A copy of the units up to the first zero unit; a null pointer gives a null BSTR.
Bstr sysAllocString(const char16_t* text);
// A copy of exactly `length` units (zero units included); null text gives `length` zero units.
Bstr sysAllocStringLen(const char16_t* text, std::uint32_t length);
// The number of units; 0 for null.
std::uint32_t sysStringLen(const Bstr& text);
// Makes the BSTR null.
void sysFreeString(Bstr& text);

}  // namespace platform::win32
