/*
 * Implements the automation browser object on top of a BrowserWindow. createBrowser first checks
 * whyNoBrowser, then builds a WebEngineBrowser on one shared profile and hands back the requested
 * interface. Each object registers its window under an HWND and forwards property reads, property
 * writes and navigations only while that window runs; otherwise it answers RPC_E_DISCONNECTED.
 * whyNoBrowser tests, before anything is built, the conditions that would otherwise end the
 * process or leave pages blank. The free functions reach a browser's widget by its HWND, or its
 * FileAccessGuard through a dynamic_cast of the interface.
 */
#include "platform/browser/WebEngineBrowser.h"

#include "corvel/sys/win32/com/Core.h"
#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserWindow.h"
#include "platform/browser/FileAccessGuard.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/browser/PreviewScheme.h"
#include "platform/win32/ComRuntime.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QWebEngineProfile>

#include <unistd.h>

namespace platform::browser {

namespace pw = platform::win32;
using corvel::sys::win32::ComPtr;
using corvel::sys::win32::GUID;
using corvel::sys::win32::HWND;
using corvel::sys::win32::IDispatch;
using corvel::sys::win32::Variant;
using corvel::sys::win32::tlb::IWebBrowser2;
using pw::VARIANT_BOOL;

namespace {

constexpr HRESULT E_PENDING = pw::hresult(0x8000000A);

// Automation booleans are VARIANT_TRUE and VARIANT_FALSE, not 1 and 0.
VARIANT_BOOL automationBool(bool on) { return on ? pw::VARIANT_TRUE : pw::VARIANT_FALSE; }

// An absolute file path or a URL with its scheme; anything else is not an address.
QUrl urlFromText(const QString& text)
{
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    QUrl url(text);
    if (!url.isValid() || url.scheme().isEmpty())
        return QUrl();
    return url;
}

// VT_ERROR is the usual marker of an omitted optional automation argument, so it counts as absent.
bool absent(const Variant* v) { return !v || v->vt == pw::VT_EMPTY || v->vt == pw::VT_ERROR; }

// The engine's switches in one list, up to "--", after which it reads no switch.
bool turnsSandboxOff(const QStringList& words)
{
    for (const QString& word : words) {
        if (word == QLatin1String("--"))
            return false;
        // A switch is written with "--" or "-", with or without a value.
        QStringView name(word);
        // Both "-no-sandbox" and "--no-sandbox=1" count, but "--no-sandboxed" does not.
        if (name.startsWith(QLatin1String("--")))
            name = name.mid(2);
        else if (name.startsWith(QLatin1Char('-')))
            name = name.mid(1);
        else
            continue;
        if (name == QLatin1String("no-sandbox") || name.startsWith(QLatin1String("no-sandbox=")))
            return true;
    }
    return false;
}

// As the engine decides it: the variable set to any value (even empty or "0"), its switch in
// the engine's flags, or in the program's arguments after "--webEngineArgs" (the engine reads
// none before it).
bool sandboxOff(const QStringList& arguments)
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    // Splitting on spaces and dropping empty parts, so several spaces between flags are harmless.
    if (turnsSandboxOff(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' '), Qt::SkipEmptyParts)))
        return true;
    // Only arguments after the first "--webEngineArgs" are checked; in ["prog", "--no-sandbox",
    // "--webEngineArgs"] the switch comes too early and does not count.
    const qsizetype engineArguments = arguments.indexOf(QStringLiteral("--webEngineArgs"));
    return engineArguments >= 0 && turnsSandboxOff(arguments.mid(engineArguments + 1));
}

const char* const kHelperVariable = "QTWEBENGINEPROCESS_PATH";

// The engine takes the first of these that exists, and ends the process when none does: the
// path its variable names when that is set and not empty, else the helper in Qt's folder of
// helper programs, then beside the program.
QStringList helperCandidates()
{
    const QString named = qEnvironmentVariable(kHelperVariable);
    // A non-empty variable leaves no fallback: that one path is the only candidate.
    if (!named.isEmpty())
        return {named};
    const QString name = QStringLiteral("/QtWebEngineProcess");
    return {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + name,
            QCoreApplication::applicationDirPath() + name};
}

std::optional<NoBrowser> helperUnusable()
{
    const QStringList candidates = helperCandidates();
    // Read again here only to choose which advice to give.
    const bool named = !qEnvironmentVariable(kHelperVariable).isEmpty();
    const std::string advice =
        named ? std::string("Point ") + kHelperVariable + " at the helper program, or unset it."
              : "Install it: on Debian 12 it comes with the package libqt6webenginecore6-bin.";
    // The first candidate that exists decides the result; a bad one is reported instead of being
    // skipped, since the engine would take it.
    for (const QString& candidate : candidates) {
        QFileInfo helper(candidate);
        if (!helper.exists())
            continue;
        // The engine takes what exists: a folder there ends the process, a file it cannot run
        // leaves every page empty.
        if (helper.isFile() && helper.isExecutable())
            return std::nullopt;
        return NoBrowser{"the browser's helper program " + candidate.toStdString() + " is not a program that can run",
                         advice};
    }
    // Reached only when no candidate exists; every path looked at is listed.
    std::string reason = "the browser's helper program QtWebEngineProcess is missing: looked for it at " +
                         candidates.join(QStringLiteral(" and ")).toStdString();
    if (named)
        reason += std::string(" (") + kHelperVariable + ")";
    return NoBrowser{std::move(reason), advice};
}

// One private profile for every browser: nothing is kept on disk between runs.
QWebEngineProfile* sharedProfile()
{
    // The QPointer becomes null if the profile is destroyed with the application, so a later call
    // makes a new one.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        // The scheme handler is installed when the profile is created, so every page on this
        // profile can load preview addresses.
        servePreviewScheme(profile);
    }
    return profile;
}

class WebEngineBrowser final : public corvel::sys::win32::com::Implements<IWebBrowser2> {
public:
    explicit WebEngineBrowser(QWebEngineProfile* profile) : window_(new BrowserWindow(profile))
    {
        hwnd_ = pw::registerWindow(window_);
        HWND handle = hwnd_;
        // The handle is captured by value, so the slot still works after this object is gone; the
        // window's end unregisters its HWND.
        QObject::connect(window_, &BrowserWindow::ended, window_, [handle] { pw::unregisterWindow(handle); });
    }

    ~WebEngineBrowser() override
    {
        pw::unregisterWindow(hwnd_);
        // The QPointer is null if the window was already deleted, and deleting null does nothing.
        delete window_.data();
    }

    // No guard once the window has stopped running, so setLocalFileRoot and setSite then report
    // failure.
    FileAccessGuard* guard() const { return live() ? window_->fileGuard() : nullptr; }

    HRESULT Navigate(const Bstr& url, Variant* flags, Variant* frame, Variant* postData, Variant* headers) override
    {
        return navigateTo(fromBstr(url), flags, frame, postData, headers);
    }

    HRESULT Navigate2(Variant* url, Variant* flags, Variant* frame, Variant* postData, Variant* headers) override
    {
        if (!url || url->vt != pw::VT_BSTR)
            return live() ? pw::E_INVALIDARG : pw::RPC_E_DISCONNECTED;
        return navigateTo(fromBstr(url->bstrVal), flags, frame, postData, headers);
    }

    // Works even when the window has stopped running, as long as it still exists; deleteLater
    // deletes it after the current event, and window_ then becomes null.
    HRESULT Quit() override
    {
        if (!window_)
            return pw::RPC_E_DISCONNECTED;
        window_->stop();
        window_->hide();
        window_->deleteLater();
        return pw::S_OK;
    }

    HRESULT get_Document(IDispatch** document) override
    {
        if (!document)
            return pw::E_POINTER;
        *document = nullptr;
        BrowserWindow* w = live();
        if (!w)
            return pw::RPC_E_DISCONNECTED;
        // Until the first document has loaded, the caller gets E_PENDING and may ask again.
        if (!w->documentLoaded())
            return E_PENDING;
        auto* made = new HtmlDocument(w->page());
        // The caller keeps the document through the interface returned by QueryInterface; the
        // local pointer is released right after.
        HRESULT hr = made->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(document));
        made->Release();
        return hr;
    }

    HRESULT get_HWND(HWND* window) override
    {
        if (!window)
            return pw::E_POINTER;
        *window = 0;
        // Both the running window and a still-valid HWND are required.
        if (!live() || !pw::isWindow(hwnd_))
            return pw::RPC_E_DISCONNECTED;
        *window = hwnd_;
        return pw::S_OK;
    }

    HRESULT get_LocationURL(Bstr* url) override
    {
        return get(url, [](BrowserWindow* w) { return toBstr(w->location()); });
    }

    HRESULT get_Left(std::int32_t* v) override { return get(v, [](BrowserWindow* w) { return w->x(); }); }
    // Each setter keeps the other coordinate or dimension and changes only its own.
    HRESULT put_Left(std::int32_t v) override { return put([v](BrowserWindow* w) { w->move(v, w->y()); }); }
    HRESULT get_Top(std::int32_t* v) override { return get(v, [](BrowserWindow* w) { return w->y(); }); }
    HRESULT put_Top(std::int32_t v) override { return put([v](BrowserWindow* w) { w->move(w->x(), v); }); }
    HRESULT get_Width(std::int32_t* v) override { return get(v, [](BrowserWindow* w) { return w->width(); }); }
    HRESULT put_Width(std::int32_t v) override { return put([v](BrowserWindow* w) { w->setSize(v, w->height()); }); }
    HRESULT get_Height(std::int32_t* v) override { return get(v, [](BrowserWindow* w) { return w->height(); }); }
    HRESULT put_Height(std::int32_t v) override { return put([v](BrowserWindow* w) { w->setSize(w->width(), v); }); }

    HRESULT get_Visible(VARIANT_BOOL* v) override
    {
        return get(v, [](BrowserWindow* w) { return automationBool(!w->isHidden()); });
    }
    HRESULT put_Visible(VARIANT_BOOL v) override { return put([v](BrowserWindow* w) { w->setVisible(v != 0); }); }
    HRESULT get_StatusBar(VARIANT_BOOL* v) override { return getShown(v, &BrowserWindow::statusBar); }
    HRESULT put_StatusBar(VARIANT_BOOL v) override { return putShown(v != 0, &BrowserWindow::statusBar); }
    HRESULT get_MenuBar(VARIANT_BOOL* v) override { return getShown(v, &BrowserWindow::menuBar); }
    HRESULT put_MenuBar(VARIANT_BOOL v) override { return putShown(v != 0, &BrowserWindow::menuBar); }
    HRESULT get_AddressBar(VARIANT_BOOL* v) override { return getShown(v, &BrowserWindow::addressBar); }
    HRESULT put_AddressBar(VARIANT_BOOL v) override { return putShown(v != 0, &BrowserWindow::addressBar); }
    // The tool bar is reported as 1 when shown and 0 when hidden; put_ToolBar shows it for any
    // nonzero value.
    HRESULT get_ToolBar(int* v) override
    {
        return get(v, [](BrowserWindow* w) { return w->toolBar()->isHidden() ? 0 : 1; });
    }
    HRESULT put_ToolBar(int v) override { return putShown(v != 0, &BrowserWindow::toolBar); }

    HRESULT get_FullScreen(VARIANT_BOOL* v) override
    {
        return get(v, [](BrowserWindow* w) { return automationBool(w->windowState() & Qt::WindowFullScreen); });
    }
    HRESULT put_FullScreen(VARIANT_BOOL v) override
    {
        return put([v](BrowserWindow* w) {
            Qt::WindowStates state = w->windowState();
            // Only the full-screen bit is toggled; maximized or minimized bits already in the
            // state are kept.
            w->setWindowState(v != 0 ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
        });
    }
    HRESULT get_Silent(VARIANT_BOOL* v) override
    {
        return get(v, [](BrowserWindow* w) { return automationBool(w->page()->silent()); });
    }
    HRESULT put_Silent(VARIANT_BOOL v) override { return put([v](BrowserWindow* w) { w->page()->setSilent(v != 0); }); }
    HRESULT get_Resizable(VARIANT_BOOL* v) override
    {
        return get(v, [](BrowserWindow* w) { return automationBool(w->resizable()); });
    }
    HRESULT put_Resizable(VARIANT_BOOL v) override
    {
        return put([v](BrowserWindow* w) { w->setResizable(v != 0); });
    }

private:
    // Every accessor goes through this check: the window must still exist and must still be
    // running.
    BrowserWindow* live() const { return window_ && window_->running() ? window_.data() : nullptr; }

    template <class T, class F>
    HRESULT get(T* out, F read)
    {
        // The out value is reset before the liveness check, so a failed call still leaves a
        // defined value.
        if (!out)
            return pw::E_POINTER;
        *out = T{};
        BrowserWindow* w = live();
        if (!w)
            return pw::RPC_E_DISCONNECTED;
        *out = read(w);
        return pw::S_OK;
    }

    template <class F>
    HRESULT put(F write)
    {
        BrowserWindow* w = live();
        if (!w)
            return pw::RPC_E_DISCONNECTED;
        write(w);
        return pw::S_OK;
    }

    template <class Bar>
    HRESULT getShown(VARIANT_BOOL* out, Bar* (BrowserWindow::*bar)() const)
    {
        return get(out, [bar](BrowserWindow* w) { return automationBool(!(w->*bar)()->isHidden()); });
    }

    template <class Bar>
    HRESULT putShown(bool on, Bar* (BrowserWindow::*bar)() const)
    {
        return put([on, bar](BrowserWindow* w) { (w->*bar)()->setVisible(on); });
    }

    // Checks run in order (window, address, flags, frame, body, headers), and any failure returns
    // before navigation starts, so nothing is half-applied.
    HRESULT navigateTo(const QString& address, Variant* flags, Variant* frame, Variant* postData, Variant* headers)
    {
        BrowserWindow* w = live();
        if (!w)
            return pw::RPC_E_DISCONNECTED;
        QUrl url = urlFromText(address);
        if (!url.isValid())
            return pw::E_INVALIDARG;
        // The navigation flags (history, caching, new window) have no effect on this engine.
        if (!absent(flags) && flags->vt != pw::VT_I4 && flags->vt != pw::VT_I2)
            return pw::E_INVALIDARG;
        if (!absent(frame)) {
            if (frame->vt != pw::VT_BSTR)
                return pw::E_INVALIDARG;
            QString name = fromBstr(frame->bstrVal);
            // Only the page's own frame can be the target: named frames and new windows are not served.
            if (!name.isEmpty() && name != QLatin1String("_self") && name != QLatin1String("_top") &&
                name != QLatin1String("_parent"))
                return pw::E_NOTIMPL;
        }
        QByteArray post;
        if (!absent(postData)) {
            // The body must be a byte SAFEARRAY; an array with no storage gives an empty body.
            if (postData->vt != (pw::VT_ARRAY | pw::VT_UI1))
                return pw::E_INVALIDARG;
            if (postData->parray)
                post = QByteArray(reinterpret_cast<const char*>(postData->parray->data.data()),
                                  static_cast<qsizetype>(postData->parray->data.size()));
        }
        BrowserWindow::Headers headerList;
        if (!absent(headers)) {
            if (headers->vt != pw::VT_BSTR)
                return pw::E_INVALIDARG;
            // For example, "Accept: text/html\r\n\r\n" gives one pair ("Accept", "text/html"); a
            // line with no colon, or with one at the start, rejects the whole call.
            for (const QString& line : fromBstr(headers->bstrVal).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                qsizetype colon = line.indexOf(QLatin1Char(':'));
                if (colon <= 0)
                    return pw::E_INVALIDARG;
                // The name is encoded as Latin-1 and the value as UTF-8, each trimmed of
                // surrounding spaces.
                headerList.append({line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toUtf8()});
            }
        }
        w->navigate(url, post, headerList);
        return pw::S_OK;
    }

    QPointer<BrowserWindow> window_;
    HWND hwnd_ = 0;
};

HRESULT createBrowser(const GUID& iid, void** object)
{
    // Only whether a reason exists matters here, so no program name is needed for the advice text.
    if (whyNoBrowser(std::string()))
        return pw::CO_E_SERVER_EXEC_FAILURE;
    auto* browser = new WebEngineBrowser(sharedProfile());
    HRESULT hr = browser->QueryInterface(iid, object);
    // Releases the creation reference; the caller keeps the object through the interface it was
    // given.
    browser->Release();
    return hr;
}

}  // namespace

std::optional<NoBrowser> whyNoBrowser(const std::string& program)
{
    return whyNoBrowser(program, QCoreApplication::arguments());
}

std::optional<NoBrowser> whyNoBrowser(const std::string& program, const QStringList& arguments)
{
    // The checks are made from cheapest to costliest, and the helper program is looked at last.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return NoBrowser{"the browser needs a window application, and none runs", {}};
    if (QCoreApplication::closingDown())
        return NoBrowser{"the program is closing", {}};
    if (QThread::currentThread() != app->thread())
        return NoBrowser{"the browser is made only on the user-interface thread", {}};
    // As root the engine runs only with its sandbox off, and otherwise ends the whole process.
    if (::geteuid() == 0 && !sandboxOff(arguments))
        return NoBrowser{"the browser's sandbox does not run as root",
                         "Start " + program + " as a normal user, or set QTWEBENGINE_DISABLE_SANDBOX=1 to run " +
                             "the browser without its sandbox (" + program + " never turns it off itself)."};
    return helperUnusable();
}

void registerBrowserClass()
{
    // The scheme is registered first, since it takes effect only before any profile exists.
    registerPreviewScheme();
    pw::coRegisterClass(corvel::sys::win32::tlb::CLSID_InternetExplorer, pw::CLSCTX_LOCAL_SERVER, createBrowser);
}

// Null when the HWND is not registered or its object is not a widget.
QWidget* browserWindow(HWND window) { return qobject_cast<QWidget*>(pw::windowObject(window)); }

QWidget* getParent(HWND window)
{
    QWidget* w = browserWindow(window);
    return w ? w->parentWidget() : nullptr;
}

QWidget* setParent(HWND window, QWidget* parent)
{
    QWidget* w = browserWindow(window);
    if (!w)
        return nullptr;
    QWidget* former = w->parentWidget();
    bool shown = !w->isHidden();
    // With no parent the widget becomes a top-level window, otherwise a child; re-parenting hides
    // a widget, so it is shown again when it was visible before.
    w->setParent(parent, parent ? Qt::Widget : Qt::Window);
    if (shown)
        w->show();
    return former;
}

bool setLocalFileRoot(IWebBrowser2* browser, const std::string& folder)
{
    // False for an interface not made here, or for one whose window is no longer running.
    auto* ours = dynamic_cast<WebEngineBrowser*>(browser);
    FileAccessGuard* guard = ours ? ours->guard() : nullptr;
    if (!guard)
        return false;
    guard->setRoot(QString::fromStdString(folder));
    return true;
}

bool setSite(IWebBrowser2* browser, const std::string& folder, const std::string& address,
             const std::string& indexName)
{
    auto* ours = dynamic_cast<WebEngineBrowser*>(browser);
    FileAccessGuard* guard = ours ? ours->guard() : nullptr;
    if (!guard)
        return false;
    // The strings are read as UTF-8, and the address is parsed by QUrl as written.
    guard->setSite(QString::fromStdString(folder), QUrl(QString::fromStdString(address)),
                   QString::fromStdString(indexName));
    return true;
}

}  // namespace platform::browser
