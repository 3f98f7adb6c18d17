// The browser object and its HTML document, driven through their automation interfaces:
// creating a browser by class id (null when none can be made, so callers run without one), its
// window handle and liveness, the wait for its loaded document, an opener configured by named
// options, the small IE class that owns one browser, and reads of the loaded document (body,
// texts, element by id, title).
//
// References: a function returning ComPtr hands the caller one reference. A function with a
// `release` flag takes over the caller's reference to that argument when the flag is set and
// releases it on every way out. Document reads never throw: a null argument, a failed call or
// a missing interface gives null or the empty text.
// User-interface thread only; waitDocument and the document reads keep dispatching events while
// they wait, so any handler may run inside them.
#pragma once

#include "corvel/sys/win32/Interfaces.h"
#include "corvel/sys/win32/tlb/Mshtml.h"
#include "corvel/sys/win32/tlb/Shdocvw.h"

#include <string>
#include <variant>
#include <vector>

namespace corvel::sys::win32::ie {

using tlb::IHTMLDocument2;
using tlb::IHTMLDocument3;
using tlb::IHTMLElement;
using tlb::IWebBrowser2;

// Creation contexts: the browser as a separate process (the page renders in its own process).
inline constexpr int kLocalServer = 4;
inline constexpr unsigned kDocumentWaitStepMs = 50;
inline constexpr unsigned kBodyTextTimeoutMs = 5000;

// The object of the class, under IWebBrowser2; null when it cannot be made.
ComPtr<IWebBrowser2> coCreate(const GUID& clsid, int context);
ComPtr<IWebBrowser2> createInternetExplorer(int context);
// The browser's top-level window; 0 when it has none (quit, closed, page process ended).
HWND getBrowserHwnd(IWebBrowser2* browser);
// The browser still shows its window.
bool isAlive(IWebBrowser2* browser);

// Waits in steps of 50 ms while dispatching events, up to timeout / 50 steps (a time-out below
// 50 makes none), until the browser gives its document. With release set the document is let go
// and null returned (the caller only wanted to wait). Null browser gives null.
ComPtr<IDispatch> waitDocument(IWebBrowser2* browser, bool release, unsigned timeoutMs);

// One option of openBrowser: "Top", "Left", "Width", "Height" (int); "Silent", "MenuBar",
// "ToolBar", "Visible", "Resizable", "StatusBar", "AddressBar", "FullScreen" (bool); "Navigate"
// (text, the address).
struct BrowserOption {
    std::string name;
    std::variant<int, bool, std::string> value;
};

// Uses the browser given, or makes one (throws IEException "Create IE instance failed" when it
// cannot); sets the defaults Resizable, AddressBar, ToolBar on, MenuBar off, StatusBar, Visible
// on; then applies the options in order. An unknown name, or a value of the wrong kind, ends the
// processing: the options after it are ignored. The setters' results are not checked.
ComPtr<IWebBrowser2> openBrowser(IWebBrowser2* browser, const std::vector<BrowserOption>& options);

// Declared by the browser's type library; no behaviour of its own.
class InternetExplorer {
public:
    virtual ~InternetExplorer() = default;
};

// Owns one browser, made by the constructor (a failure leaves it without one and throws
// nothing); the destructor tells the browser to quit and releases it. Not copyable.
class IE : public InternetExplorer {
public:
    IE();
    ~IE() override;
    IE(const IE&) = delete;
    IE& operator=(const IE&) = delete;

    virtual bool navigate(const std::string& address);
    virtual bool setVisible(bool on);
    virtual bool setLeft(int pixels);
    virtual bool setTop(int pixels);
    virtual bool setWidth(int pixels);
    virtual bool setHeight(int pixels);
    virtual bool setStatusBar(bool on);
    virtual bool setToolBar(bool on);
    virtual bool setMenuBar(bool on);
    virtual bool setFullScreen(bool on);
    // Navigates to the address, waits up to 5 s for the document and gives its body's text;
    // the empty text without a browser or an address.
    virtual std::string bodyText();

    // The address bodyText opens; empty at creation.
    const std::string& address() const { return address_; }
    void setAddress(const std::string& address) { address_ = address; }
    IWebBrowser2* browser() const { return browser_.get(); }

private:
    ComPtr<IWebBrowser2> browser_;
    std::string address_;
};

// HTML document access.
ComPtr<IDispatch> getDocument(IWebBrowser2* browser);
ComPtr<IHTMLDocument2> asHtmlDocument(IDispatch* document);
ComPtr<IHTMLDocument3> asHtmlDocument3(IDispatch* document);
ComPtr<IHTMLDocument2> htmlDocument(IWebBrowser2* browser);
ComPtr<IHTMLDocument3> htmlDocument3(IWebBrowser2* browser);
ComPtr<IHTMLElement> getBody(IHTMLDocument2* document);
ComPtr<IHTMLElement> documentBody(IWebBrowser2* browser);
// The element's rendered text; the empty text for null (a document without a body yet).
std::string innerText(IHTMLElement* element);
// The id reaches the page as data, never as script text.
ComPtr<IHTMLElement> getElementById(IHTMLDocument3* document, const std::string& id, bool release);
ComPtr<IHTMLElement> elementById(IDispatch* document, const std::string& id, bool release);
ComPtr<IHTMLElement> elementById(IWebBrowser2* browser, const std::string& id, bool release);
// The document's title; the empty text for a document without one, a null document or a failure.
std::string title(IHTMLDocument2* document);
std::string documentTitle(IWebBrowser2* browser);

}  // namespace corvel::sys::win32::ie
