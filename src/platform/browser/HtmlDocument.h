// The document of a browser page under the HTML document interfaces, read through the page's
// script engine in a world of its own (QWebEngineScript::ApplicationWorld): the page's scripts
// can neither see nor change what these reads do. Every read waits for its answer at most
// kScriptTimeoutMs while events keep being dispatched; arguments reach the script as JSON data,
// never as script text. Elements handed out are kept in that world under a key of their own and
// are forgotten when released; an element of a document that has since been replaced answers
// E_FAIL. The objects hold the page weakly: once it is gone every read answers
// RPC_E_DISCONNECTED.
#pragma once

#include "corvel/sys/win32/com/Core.h"
#include "corvel/sys/win32/tlb/Mshtml.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class QJsonArray;
class QWebEnginePage;

namespace platform::browser {

using corvel::sys::win32::Bstr;
using corvel::sys::win32::HRESULT;
using corvel::sys::win32::tlb::IHTMLDocument2;
using corvel::sys::win32::tlb::IHTMLDocument3;
using corvel::sys::win32::tlb::IHTMLElement;

inline constexpr int kScriptTimeoutMs = 5000;

// Runs `function` (the text of a script function of one argument) with `arguments` in the
// page's application world and waits for its result. nullopt when the page goes away, the
// application quits or the time runs out first.
std::optional<QVariant> runInPage(QWebEnginePage* page, const QString& function, const QJsonArray& arguments,
                                  int timeoutMs = kScriptTimeoutMs);

class HtmlDocument final : public corvel::sys::win32::com::Implements<IHTMLDocument2, IHTMLDocument3> {
public:
    explicit HtmlDocument(QWebEnginePage* page);

    HRESULT get_body(IHTMLElement** body) override;
    HRESULT get_title(Bstr* title) override;
    HRESULT getElementById(const Bstr& id, IHTMLElement** element) override;

private:
    HRESULT keepElement(const QString& function, const QJsonArray& arguments, const QString& key,
                        IHTMLElement** element);

    QPointer<QWebEnginePage> page_;
};

class HtmlElement final : public corvel::sys::win32::com::Implements<IHTMLElement> {
public:
    HtmlElement(QWebEnginePage* page, QString key);
    ~HtmlElement() override;

    HRESULT get_innerText(Bstr* text) override;

private:
    QPointer<QWebEnginePage> page_;
    QString key_;
};

// A BSTR of a Qt text (null for the empty text), and the Qt text of a BSTR.
Bstr toBstr(const QString& text);
QString fromBstr(const Bstr& text);

}  // namespace platform::browser
