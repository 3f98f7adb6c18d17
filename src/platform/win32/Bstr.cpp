/*
 * Implements the BSTR functions over an optional UTF-16 string: allocation fills it, freeing
 * empties it, and the length reads its size.
 */
#include "platform/win32/Bstr.h"

namespace platform::win32 {

Bstr sysAllocString(const char16_t* text)
{
    Bstr b;
    if (text)
        b.text_ = std::u16string(text);
    return b;
}

Bstr sysAllocStringLen(const char16_t* text, std::uint32_t length)
{
    Bstr b;
    // Even a length of 0 gives an empty string here, never a null one.
    b.text_ = text ? std::u16string(text, length) : std::u16string(length, u'\0');
    return b;
}

std::uint32_t sysStringLen(const Bstr& text) { return text.text_ ? static_cast<std::uint32_t>(text.text_->size()) : 0; }

void sysFreeString(Bstr& text) { text.text_.reset(); }

}  // namespace platform::win32
