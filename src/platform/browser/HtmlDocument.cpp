/*
 * Bridges the HTML document and element interfaces to a Qt WebEngine page by running small script
 * functions in the page's application world and blocking until each answers. runInPage wraps a
 * function's text and its JSON arguments into one call, then runs a local event loop until the
 * result callback, a timeout, the page's destruction or the application's quit ends it. The
 * document's element getters store the found node in a Map under a fresh UUID key and hand out an
 * HtmlElement that holds only that key; the element reads through the key later and deletes its
 * entry when destroyed.
 */
#include "platform/browser/HtmlDocument.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

namespace platform::browser {

namespace pw = platform::win32;

namespace {

// The elements handed out, kept in the application world (invisible to the page's scripts).
const QString kElements = QStringLiteral("(window.__tarnwickElements = window.__tarnwickElements || new Map())");

// The result is spliced in as the function's single argument `a`, so the script reads a[0], a[1]
// and so on.
QString json(const QJsonArray& arguments)
{
    QString text = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    // JSON allows these two raw; older script engines end a line at them.
    text.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    text.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return text;
}

// A fresh key for each call, so two elements never share a Map entry even when they wrap the same
// node.
QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

Bstr toBstr(const QString& text)
{
    if (text.isEmpty())
        return Bstr();
    // The length is passed explicitly, so UTF-16 units are copied as they are and embedded zero
    // characters are kept.
    return pw::sysAllocStringLen(reinterpret_cast<const char16_t*>(text.utf16()),
                                 static_cast<std::uint32_t>(text.size()));
}

QString fromBstr(const Bstr& text)
{
    // Reads exactly sysStringLen units instead of stopping at a terminator.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(pw::sysStringLen(text)));
}

std::optional<QVariant> runInPage(QWebEnginePage* page, const QString& function, const QJsonArray& arguments,
                                  int timeoutMs)
{
    auto* app = QCoreApplication::instance();
    // Without a page or a running application the event loop below could not be used.
    if (!page || !app || QCoreApplication::closingDown())
        return std::nullopt;
    // The answer may come after the wait has given up: it then lands in this shared record only.
    struct Answer {
        bool done = false;
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    // The callback holds its own copy of the shared_ptr, so the record outlives this frame if the
    // answer arrives late.
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // For example, "function(a) { return a[0]; }" with ["x"] becomes "(function(a) { return a[0];
    // })([\"x\"])".
    QString script = QStringLiteral("(%1)(%2)").arg(function, json(arguments));
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& value) {
        answer->done = true;
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    // The callback may already have run; only otherwise is the timer started and the nested loop
    // entered.
    if (!answer->done) {
        timer.start(timeoutMs);
        // Other events and slots may run before this returns, so callers can be re-entered during
        // the wait.
        loop.exec(QEventLoop::AllEvents);
    }
    // Cleared so that a late callback does not try to quit a loop that no longer exists.
    answer->loop = nullptr;
    // A timeout, a destroyed page or a quit all arrive here with done false; a script that returns
    // undefined still has done true.
    if (!answer->done)
        return std::nullopt;
    return answer->value;
}

HtmlDocument::HtmlDocument(QWebEnginePage* page) : page_(page) {}

// Not finding the node is a success with a null element; only a failed or timed-out script gives
// E_FAIL.
HRESULT HtmlDocument::keepElement(const QString& function, const QJsonArray& arguments, const QString& key,
                                  IHTMLElement** element)
{
    if (!element)
        return pw::E_POINTER;
    *element = nullptr;
    if (!page_)
        return pw::RPC_E_DISCONNECTED;
    std::optional<QVariant> found = runInPage(page_, function, arguments);
    if (!found)
        return pw::E_FAIL;
    if (found->toBool())
        *element = new HtmlElement(page_, key);
    return pw::S_OK;
}

HRESULT HtmlDocument::get_body(IHTMLElement** body)
{
    QString key = newKey();
    // a[0] is the key under which the body is stored.
    return keepElement(QStringLiteral("function(a) { var b = document.body; if (!b) return false; ") + kElements +
                           QStringLiteral(".set(a[0], b); return true; }"),
                       QJsonArray{key}, key, body);
}

HRESULT HtmlDocument::getElementById(const Bstr& id, IHTMLElement** element)
{
    QString key = newKey();
    // a[0] is the key and a[1] the id being looked up.
    return keepElement(QStringLiteral("function(a) { var e = document.getElementById(a[1]); if (!e) return false; ") +
                           kElements + QStringLiteral(".set(a[0], e); return true; }"),
                       QJsonArray{key, fromBstr(id)}, key, element);
}

HRESULT HtmlDocument::get_title(Bstr* title)
{
    if (!title)
        return pw::E_POINTER;
    *title = Bstr();
    if (!page_)
        return pw::RPC_E_DISCONNECTED;
    std::optional<QVariant> text = runInPage(page_, QStringLiteral("function(a) { return document.title; }"), {});
    if (!text)
        return pw::E_FAIL;
    *title = toBstr(text->toString());
    return pw::S_OK;
}

HtmlElement::HtmlElement(QWebEnginePage* page, QString key) : page_(page), key_(std::move(key)) {}

HtmlElement::~HtmlElement()
{
    // Fire-and-forget: the delete is not waited for, and it is skipped once the page is gone.
    if (page_)
        page_->runJavaScript(QStringLiteral("(function(a) { %1.delete(a[0]); })(%2)").arg(kElements, json({key_})),
                             QWebEngineScript::ApplicationWorld);
}

HRESULT HtmlElement::get_innerText(Bstr* text)
{
    if (!text)
        return pw::E_POINTER;
    *text = Bstr();
    if (!page_)
        return pw::RPC_E_DISCONNECTED;
    std::optional<QVariant> value = runInPage(
        page_, QStringLiteral("function(a) { var e = ") + kElements + QStringLiteral(".get(a[0]); return e ? e.innerText : null; }"),
        QJsonArray{key_});
    // Null comes back when the key is no longer in the Map; an invalid value means the script
    // returned nothing usable.
    if (!value || value->isNull() || !value->isValid())
        return pw::E_FAIL;
    *text = toBstr(value->toString());
    return pw::S_OK;
}

}  // namespace platform::browser
