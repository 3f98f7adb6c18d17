// Navigation of a browser object and the VARIANT and byte-array builders it needs. Each
// navigation returns true when the browser accepted the request (S_OK); it never waits for the
// page. The VARIANTs and texts handed to the browser are cleared and freed afterwards on every
// way out. A null browser gives false.
#pragma once

#include "corvel/sys/win32/Interfaces.h"
#include "corvel/sys/win32/tlb/Shdocvw.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvel::sys::win32::ie {

using tlb::IWebBrowser2;

// To the address with no flags, frame, post data or headers.
bool navigate(IWebBrowser2* browser, const std::string& address);
// To the address with the caller's four VARIANTs, which are all cleared afterwards.
bool navigate(IWebBrowser2* browser, const std::string& address, Variant& flags, Variant& targetFrame,
              Variant& postData, Variant& headers);
// Navigate2 with VARIANTs built here: the address, the frame and the headers as VT_BSTR, the
// flags as VT_I4 and the post data as VT_ARRAY | VT_UI1 (without an array when empty).
bool navigate2(IWebBrowser2* browser, const std::string& address, int flags, const std::string& targetFrame,
               const std::vector<std::uint8_t>& postData, const std::string& headers);

// An empty VARIANT given the type and a BSTR of the text.
Variant bstrVariant(platform::win32::VARTYPE type, const std::string& text);
// An empty VARIANT given the type and the 32-bit value.
Variant makeVariant(platform::win32::VARTYPE type, std::int32_t value);
// A VT_UI1 array from index 0 holding the bytes; null for no bytes.
std::unique_ptr<SafeArray> byteSafeArray(const std::vector<std::uint8_t>& bytes);

}  // namespace corvel::sys::win32::ie
