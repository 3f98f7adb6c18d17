/*
 * Drives a browser through its IWebBrowser2 automation interface: creating it, setting its window
 * options, waiting for its document, and reading the title, body text and elements by id. The free
 * functions take raw interface pointers and give empty results for null ones. Fetching goes from
 * the browser through getDocument, then asHtmlDocument or asHtmlDocument3, then getBody or
 * getElementById. openBrowser applies default window settings, then a list of named options looked
 * up in a sorted table. IE wraps one browser that it creates itself and quits it in its
 * destructor.
 */
#include "corvel/sys/win32/ie/IE.h"

#include "corvel/core/Exception.h"
#include "corvel/sys/win32/Process.h"
#include "corvel/sys/win32/com/Core.h"
#include "corvel/sys/win32/ie/WebBrowser.h"
#include "platform/win32/ComRuntime.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace corvel::sys::win32::ie {

namespace pw = platform::win32;

namespace {

pw::VARIANT_BOOL automationBool(bool on) { return on ? pw::VARIANT_TRUE : pw::VARIANT_FALSE; }

// Releases the argument on the way out when the caller handed its reference over.
struct ReleaseIf {
    IUnknown* object;
    // True when the caller gave up its reference; the destructor then releases it on every return
    // path, early ones included.
    bool release;
    ~ReleaseIf()
    {
        if (release)
            com::release(object);
    }
};

// The variant alternative each option requires; kindMatches compares it with the option's value.
enum class Kind { Int, Bool, Text };

struct OptionSetter {
    std::string_view name;
    Kind kind;
    std::function<void(IWebBrowser2*, const BrowserOption&)> apply;
};

// Sorted by length, then by bytes, and searched by halving.
const std::vector<OptionSetter>& optionTable()
{
    auto i = [](HRESULT (IWebBrowser2::*put)(std::int32_t)) {
        return [put](IWebBrowser2* b, const BrowserOption& o) { (b->*put)(std::get<int>(o.value)); };
    };
    // These adapters turn a put_ method into a setter for an int or bool option, and the bool one
    // converts to VARIANT_TRUE or VARIANT_FALSE. ToolBar has its own setter because put_ToolBar
    // takes 1 or 0.
    auto b = [](HRESULT (IWebBrowser2::*put)(pw::VARIANT_BOOL)) {
        return [put](IWebBrowser2* w, const BrowserOption& o) { (w->*put)(automationBool(std::get<bool>(o.value))); };
    };
    // findOption's binary search needs this order: shorter names first, and equal lengths in byte
    // order (Height before Silent, MenuBar before ToolBar before Visible). An entry out of place
    // makes lookups miss.
    static const std::vector<OptionSetter> table = {
        {"Top", Kind::Int, i(&IWebBrowser2::put_Top)},
        {"Left", Kind::Int, i(&IWebBrowser2::put_Left)},
        {"Width", Kind::Int, i(&IWebBrowser2::put_Width)},
        {"Height", Kind::Int, i(&IWebBrowser2::put_Height)},
        {"Silent", Kind::Bool, b(&IWebBrowser2::put_Silent)},
        {"MenuBar", Kind::Bool, b(&IWebBrowser2::put_MenuBar)},
        {"ToolBar", Kind::Bool,
         [](IWebBrowser2* w, const BrowserOption& o) { w->put_ToolBar(std::get<bool>(o.value) ? 1 : 0); }},
        {"Visible", Kind::Bool, b(&IWebBrowser2::put_Visible)},
        {"Navigate", Kind::Text,
         [](IWebBrowser2* w, const BrowserOption& o) { navigate(w, std::get<std::string>(o.value)); }},
        {"Resizable", Kind::Bool, b(&IWebBrowser2::put_Resizable)},
        {"StatusBar", Kind::Bool, b(&IWebBrowser2::put_StatusBar)},
        {"AddressBar", Kind::Bool, b(&IWebBrowser2::put_AddressBar)},
        {"FullScreen", Kind::Bool, b(&IWebBrowser2::put_FullScreen)},
    };
    return table;
}

const OptionSetter* findOption(std::string_view name)
{
    const auto& table = optionTable();
    auto before = [](std::string_view a, std::string_view b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    // Example: "Width" has length 5, so the search passes Top and Left and lands on Width. A name
    // with a different case, or with a length not in the table, gives null.
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [&](const OptionSetter& s, std::string_view n) { return before(s.name, n); });
    return it != table.end() && it->name == name ? &*it : nullptr;
}

bool kindMatches(Kind kind, const BrowserOption& option)
{
    switch (kind) {
    case Kind::Int: return std::holds_alternative<int>(option.value);
    case Kind::Bool: return std::holds_alternative<bool>(option.value);
    case Kind::Text: return std::holds_alternative<std::string>(option.value);
    }
    // Reached only for a value outside the enum.
    return false;
}

}  // namespace

ComPtr<IWebBrowser2> coCreate(const GUID& clsid, int context)
{
    void* object = nullptr;
    // IWebBrowser2 is requested directly; a failing result or a null object leaves the returned
    // pointer empty.
    HRESULT hr = pw::coCreateInstance(clsid, nullptr, static_cast<std::uint32_t>(context), IWebBrowser2::iid, &object);
    ComPtr<IWebBrowser2> browser;
    if (pw::succeeded(hr) && object)
        browser.attach(static_cast<IWebBrowser2*>(object));
    return browser;
}

ComPtr<IWebBrowser2> createInternetExplorer(int context) { return coCreate(tlb::CLSID_InternetExplorer, context); }

HWND getBrowserHwnd(IWebBrowser2* browser)
{
    if (!browser)
        return 0;
    HWND window = 0;
    // Any result other than S_OK, other success codes included, counts as no window.
    if (browser->get_HWND(&window) != pw::S_OK)
        return 0;
    return window;
}

bool isAlive(IWebBrowser2* browser)
{
    if (!browser)
        return false;
    HWND window = getBrowserHwnd(browser);
    // A nonzero handle can be stale once the browser window has closed, so isWindow is checked as
    // well.
    return window != 0 && pw::isWindow(window);
}

ComPtr<IDispatch> waitDocument(IWebBrowser2* browser, bool release, unsigned timeoutMs)
{
    if (!browser)
        return {};
    ComPtr<IWebBrowser2> keep(browser);  // a handler running inside the wait may drop its own reference
    ComPtr<IDispatch> document;
    // There is one attempt per step, and the integer division means a timeout below
    // kDocumentWaitStepMs makes no attempt and returns no document. Each attempt pumps messages
    // first, so the page can load while this thread waits.
    for (unsigned attempt = 0; attempt < timeoutMs / kDocumentWaitStepMs; ++attempt) {
        waitPumping(static_cast<int>(kDocumentWaitStepMs));
        if (browser->get_Document(document.put()) == pw::S_OK)
            break;
    }
    // With release set, the document found is dropped and the call only waits.
    if (release)
        return {};
    return document;
}

ComPtr<IWebBrowser2> openBrowser(IWebBrowser2* given, const std::vector<BrowserOption>& options)
{
    ComPtr<IWebBrowser2> browser(given);
    if (!browser) {
        browser = createInternetExplorer(kLocalServer);
        if (!browser)
            throw corvel::core::IEException("Create IE instance failed");
    }
    // The defaults come first so that the options can override them.
    browser->put_Resizable(pw::VARIANT_TRUE);
    browser->put_AddressBar(pw::VARIANT_TRUE);
    browser->put_ToolBar(1);
    browser->put_MenuBar(pw::VARIANT_FALSE);
    browser->put_StatusBar(pw::VARIANT_TRUE);
    browser->put_Visible(pw::VARIANT_TRUE);
    // Options are applied in list order, so a later one for the same name wins, and Navigate runs
    // at its place in the list.
    for (const BrowserOption& option : options) {
        const OptionSetter* setter = findOption(option.name);
        // The first unknown name or wrongly typed value stops the loop; it and every option after
        // it are skipped, with no error.
        if (!setter || !kindMatches(setter->kind, option))
            break;
        setter->apply(browser.get(), option);
    }
    return browser;
}

IE::IE() : browser_(createInternetExplorer(kLocalServer)) {}

IE::~IE()
{
    if (!browser_)
        return;
    try {
        // A throwing Quit is swallowed, so the reset below still runs.
        browser_->Quit();
    } catch (...) {
        // A destructor never throws; the reference is released all the same.
    }
    browser_.reset();
}

bool IE::navigate(const std::string& address) { return ie::navigate(browser_.get(), address); }

// Each setter gives false when there is no browser or when the property call does not answer S_OK.
bool IE::setVisible(bool on) { return browser_ && browser_->put_Visible(automationBool(on)) == pw::S_OK; }
bool IE::setLeft(int pixels) { return browser_ && browser_->put_Left(pixels) == pw::S_OK; }
bool IE::setTop(int pixels) { return browser_ && browser_->put_Top(pixels) == pw::S_OK; }
bool IE::setWidth(int pixels) { return browser_ && browser_->put_Width(pixels) == pw::S_OK; }
bool IE::setHeight(int pixels) { return browser_ && browser_->put_Height(pixels) == pw::S_OK; }
bool IE::setStatusBar(bool on) { return browser_ && browser_->put_StatusBar(automationBool(on)) == pw::S_OK; }
bool IE::setToolBar(bool on) { return browser_ && browser_->put_ToolBar(on ? 1 : 0) == pw::S_OK; }
bool IE::setMenuBar(bool on) { return browser_ && browser_->put_MenuBar(automationBool(on)) == pw::S_OK; }
bool IE::setFullScreen(bool on) { return browser_ && browser_->put_FullScreen(automationBool(on)) == pw::S_OK; }

std::string IE::bodyText()
{
    if (!browser_ || address_.empty())
        return {};
    // Each call navigates to address_ again and waits up to kBodyTextTimeoutMs before reading, so
    // the text comes from a fresh load. The document from the wait is discarded.
    ie::navigate(browser_.get(), address_);
    waitDocument(browser_.get(), true, kBodyTextTimeoutMs);
    return innerText(documentBody(browser_.get()).get());
}

ComPtr<IDispatch> getDocument(IWebBrowser2* browser)
{
    ComPtr<IDispatch> document;
    // A failed call resets the pointer so no partly set out value is returned.
    if (browser && browser->get_Document(document.put()) != pw::S_OK)
        document.reset();
    return document;
}

ComPtr<IHTMLDocument2> asHtmlDocument(IDispatch* document)
{
    return document ? ComPtr<IDispatch>(document).as<IHTMLDocument2>() : ComPtr<IHTMLDocument2>();
}

ComPtr<IHTMLDocument3> asHtmlDocument3(IDispatch* document)
{
    return document ? ComPtr<IDispatch>(document).as<IHTMLDocument3>() : ComPtr<IHTMLDocument3>();
}

ComPtr<IHTMLDocument2> htmlDocument(IWebBrowser2* browser) { return asHtmlDocument(getDocument(browser).get()); }

ComPtr<IHTMLDocument3> htmlDocument3(IWebBrowser2* browser) { return asHtmlDocument3(getDocument(browser).get()); }

ComPtr<IHTMLElement> getBody(IHTMLDocument2* document)
{
    ComPtr<IHTMLElement> body;
    if (document && document->get_body(body.put()) != pw::S_OK)
        body.reset();
    return body;
}

ComPtr<IHTMLElement> documentBody(IWebBrowser2* browser) { return getBody(htmlDocument(browser).get()); }

std::string innerText(IHTMLElement* element)
{
    if (!element)
        return {};
    Bstr text;
    std::string out;
    // The BSTR is freed on both paths, and a failed call leaves the text empty.
    if (element->get_innerText(&text) == pw::S_OK)
        out = com::fromBstr(text);
    com::freeBstr(text);
    return out;
}

ComPtr<IHTMLElement> getElementById(IHTMLDocument3* document, const std::string& id, bool release)
{
    // Declared first so the release also happens on the early return for a null document.
    ReleaseIf guard{document, release};
    ComPtr<IHTMLElement> element;
    if (!document)
        return element;
    Bstr text = com::toBstr(id);
    if (document->getElementById(text, element.put()) != pw::S_OK)
        element.reset();
    com::freeBstr(text);
    return element;
}

ComPtr<IHTMLElement> elementById(IDispatch* document, const std::string& id, bool release)
{
    ReleaseIf guard{document, release};
    // The guard already owns any release, so the inner call is told not to release again.
    return getElementById(asHtmlDocument3(document).get(), id, false);
}

ComPtr<IHTMLElement> elementById(IWebBrowser2* browser, const std::string& id, bool release)
{
    ReleaseIf guard{browser, release};
    return getElementById(htmlDocument3(browser).get(), id, false);
}

std::string title(IHTMLDocument2* document)
{
    if (!document)
        return {};
    Bstr text;
    std::string out;
    if (document->get_title(&text) == pw::S_OK)
        out = com::fromBstr(text);
    com::freeBstr(text);
    return out;
}

std::string documentTitle(IWebBrowser2* browser) { return title(htmlDocument(browser).get()); }

}  // namespace corvel::sys::win32::ie
