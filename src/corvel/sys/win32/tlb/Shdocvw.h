// The browser's automation interface, IWebBrowser2, as the library drives it: navigation, the
// document, the window handle, the current address, quitting, and the window's properties.
// Declarations only; the browser object of platform/browser implements it. Every call answers
// S_OK on success; a browser whose window or page process has gone answers RPC_E_DISCONNECTED.
#pragma once

#include "corvel/sys/win32/Interfaces.h"

#include <cstdint>

namespace corvel::sys::win32::tlb {

using platform::win32::VARIANT_BOOL;

class IWebBrowser2 : public IDispatch {
public:
    static constexpr GUID iid{0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};

    // The address is an absolute file path or a URL with its scheme. Flags (VT_I4), target frame
    // (VT_BSTR), post data (VT_ARRAY | VT_UI1) and headers (VT_BSTR, "Name: value" lines) may
    // each be VT_EMPTY. Returns once the request is accepted, never waiting for the page.
    virtual HRESULT Navigate(const Bstr& url, Variant* flags, Variant* targetFrameName, Variant* postData,
                             Variant* headers) = 0;
    // The same with the address as a VARIANT (VT_BSTR).
    virtual HRESULT Navigate2(Variant* url, Variant* flags, Variant* targetFrameName, Variant* postData,
                              Variant* headers) = 0;
    virtual HRESULT Quit() = 0;
    // The loaded document (IHTMLDocument2 and IHTMLDocument3 through QueryInterface); fails
    // while a navigation has not finished loading.
    virtual HRESULT get_Document(IDispatch** document) = 0;
    virtual HRESULT get_HWND(HWND* window) = 0;
    virtual HRESULT get_LocationURL(Bstr* url) = 0;

    virtual HRESULT get_Left(std::int32_t* value) = 0;
    virtual HRESULT put_Left(std::int32_t value) = 0;
    virtual HRESULT get_Top(std::int32_t* value) = 0;
    virtual HRESULT put_Top(std::int32_t value) = 0;
    virtual HRESULT get_Width(std::int32_t* value) = 0;
    virtual HRESULT put_Width(std::int32_t value) = 0;
    virtual HRESULT get_Height(std::int32_t* value) = 0;
    virtual HRESULT put_Height(std::int32_t value) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL value) = 0;
    virtual HRESULT get_StatusBar(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_StatusBar(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ToolBar(int* value) = 0;
    virtual HRESULT put_ToolBar(int value) = 0;
    virtual HRESULT get_MenuBar(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_MenuBar(VARIANT_BOOL value) = 0;
    virtual HRESULT get_FullScreen(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_FullScreen(VARIANT_BOOL value) = 0;
    // Silent: the page's own dialogs and permission requests are answered without asking.
    virtual HRESULT get_Silent(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Silent(VARIANT_BOOL value) = 0;
    virtual HRESULT get_AddressBar(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_AddressBar(VARIANT_BOOL value) = 0;
    virtual HRESULT get_Resizable(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Resizable(VARIANT_BOOL value) = 0;

protected:
    ~IWebBrowser2() = default;
};

// The class of the browser application object.
inline constexpr GUID CLSID_InternetExplorer{0x0002DF01, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

}  // namespace corvel::sys::win32::tlb
