// The HTML document interfaces the library reads: the document's body and title, an element by
// its id, and an element's inner text. Declarations only; the browser object's documents
// implement them. Texts cross as BSTRs that the caller frees.
#pragma once

#include "corvel/sys/win32/Interfaces.h"

namespace corvel::sys::win32::tlb {

class IHTMLElement : public IDispatch {
public:
    static constexpr GUID iid{0x3050F1FF, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
    virtual HRESULT get_innerText(Bstr* text) = 0;

protected:
    ~IHTMLElement() = default;
};

class IHTMLDocument2 : public IDispatch {
public:
    static constexpr GUID iid{0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
    // The body element; S_OK with null while the document has none.
    virtual HRESULT get_body(IHTMLElement** body) = 0;
    virtual HRESULT get_title(Bstr* title) = 0;

protected:
    ~IHTMLDocument2() = default;
};

class IHTMLDocument3 : public IDispatch {
public:
    static constexpr GUID iid{0x3050F485, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
    // S_OK with null when no element has the id.
    virtual HRESULT getElementById(const Bstr& id, IHTMLElement** element) = 0;

protected:
    ~IHTMLDocument3() = default;
};

}  // namespace corvel::sys::win32::tlb
