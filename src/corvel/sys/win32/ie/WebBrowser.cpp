/*
 * Builds the BSTR, VARIANTs and byte array that the browser's Navigate and Navigate2 take, makes
 * the call, and frees everything handed over afterwards. The short navigate passes empty VARIANTs
 * to the four-VARIANT one. Both navigations put their clean-up in a local object whose destructor
 * clears the VARIANTs and frees the BSTR, so the release runs on every return, including the one
 * for a null browser.
 */
#include "corvel/sys/win32/ie/WebBrowser.h"

#include "corvel/sys/win32/com/Core.h"

#include <cstring>

namespace corvel::sys::win32::ie {

namespace pw = platform::win32;
using com::clearVariant;

bool navigate(IWebBrowser2* browser, const std::string& address)
{
    Variant empty;
    return navigate(browser, address, empty, empty, empty, empty);
}

bool navigate(IWebBrowser2* browser, const std::string& address, Variant& flags, Variant& targetFrame,
              Variant& postData, Variant& headers)
{
    Bstr url = com::toBstr(address);
    // Made before the null check, so even without a browser the caller's four VARIANTs are cleared
    // and the address BSTR is freed.
    struct Cleanup {
        Bstr& url;
        Variant* variants[4];
        ~Cleanup()
        {
            for (Variant* v : variants)
                clearVariant(*v);
            com::freeBstr(url);
        }
    } cleanup{url, {&flags, &targetFrame, &postData, &headers}};
    if (!browser)
        return false;
    return browser->Navigate(url, &flags, &targetFrame, &postData, &headers) == pw::S_OK;
}

bool navigate2(IWebBrowser2* browser, const std::string& address, int flags, const std::string& targetFrame,
               const std::vector<std::uint8_t>& postData, const std::string& headers)
{
    // All five arguments are built first, so the one clean-up object covers them whatever path the
    // function leaves by.
    Variant url = bstrVariant(pw::VT_BSTR, address);
    Variant flagsVariant = makeVariant(pw::VT_I4, flags);
    Variant frame = bstrVariant(pw::VT_BSTR, targetFrame);
    Variant post;
    post.vt = pw::VT_ARRAY | pw::VT_UI1;
    post.parray = byteSafeArray(postData);
    Variant headersVariant = bstrVariant(pw::VT_BSTR, headers);
    struct Cleanup {
        Variant* variants[5];
        ~Cleanup()
        {
            for (Variant* v : variants)
                clearVariant(*v);
        }
    } cleanup{{&url, &flagsVariant, &frame, &post, &headersVariant}};
    if (!browser)
        return false;
    return browser->Navigate2(&url, &flagsVariant, &frame, &post, &headersVariant) == pw::S_OK;
}

Variant bstrVariant(pw::VARTYPE type, const std::string& text)
{
    Variant v;
    // The VARIANT is initialised before the type and the value are set.
    pw::variantInit(v);
    v.vt = type;
    v.bstrVal = com::toBstr(text);
    return v;
}

Variant makeVariant(pw::VARTYPE type, std::int32_t value)
{
    Variant v;
    pw::variantInit(v);
    v.vt = type;
    v.lVal = value;
    return v;
}

// Copies the bytes in while the array's data is locked, and unlocks it afterwards; when creating
// or locking the array fails, the bytes are not copied.
std::unique_ptr<SafeArray> byteSafeArray(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<SafeArray> array =
        pw::safeArrayCreateVector(pw::VT_UI1, 0, static_cast<std::uint32_t>(bytes.size()));
    void* data = nullptr;
    if (array && pw::safeArrayAccessData(array.get(), &data) == pw::S_OK) {
        std::memcpy(data, bytes.data(), bytes.size());
        pw::safeArrayUnaccessData(array.get());
    }
    return array;
}

}  // namespace corvel::sys::win32::ie
