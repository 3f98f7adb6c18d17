// The browser object and its document, on the real engine under the offscreen platform. Every
// case starts the engine's page process, so they are few and each covers one road.
#include "corvel/core/Exception.h"
#include "corvel/sys/win32/Process.h"
#include "corvel/sys/win32/com/Core.h"
#include "corvel/sys/win32/com/Init.h"
#include "corvel/sys/win32/ie/IE.h"
#include "corvel/sys/win32/ie/WebBrowser.h"
#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserWindow.h"
#include "platform/browser/WebEngineBrowser.h"
#include "platform/win32/ComRuntime.h"
#include "support/ui/UiTestEnv.h"

#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
namespace pw = platform::win32;
using namespace corvel::sys::win32;
using namespace corvel::sys::win32::ie;
using tarnwick::test::TempDir;

namespace {

constexpr unsigned kLoadTimeoutMs = 20000;

std::string fixture(const std::string& name) { return (tarnwick::test::fixturesDir() / "browser" / name).string(); }

std::string fileUrl(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString(); }

std::string location(IWebBrowser2* browser)
{
    Bstr url;
    browser->get_LocationURL(&url);
    return com::fromBstr(url);
}

std::int32_t width(IWebBrowser2* browser)
{
    std::int32_t w = -1;
    browser->get_Width(&w);
    return w;
}

bool shown(IWebBrowser2* browser, HRESULT (IWebBrowser2::*get)(pw::VARIANT_BOOL*))
{
    pw::VARIANT_BOOL v = 0;
    (browser->*get)(&v);
    return v != 0;
}

// Dispatches events until the condition holds or the time runs out.
bool waitFor(const std::function<bool()>& condition, int ms = static_cast<int>(kLoadTimeoutMs))
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (condition())
            return true;
        waitPumping(50);
    }
    return condition();
}

ULONG references(IUnknown* object)
{
    ULONG n = object->AddRef();
    object->Release();
    return n - 1;
}

platform::browser::BrowserWindow* windowOf(IWebBrowser2* browser)
{
    return qobject_cast<platform::browser::BrowserWindow*>(platform::browser::browserWindow(getBrowserHwnd(browser)));
}

// As root the engine starts only with its sandbox off. The test runner is meant to say so; the
// cases say it themselves too, so that they also run by hand.
void allowEngineAsRoot()
{
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        allowEngineAsRoot();
        tarnwick::test::ensureApp();
        com::comInitialize();
        platform::browser::registerBrowserClass();
    }
    void TearDown() override { com::comUninitialize(); }
};

}  // namespace

TEST_F(Browser, NavigatesAndReadsTheLoadedDocument)
{
    ComPtr<IWebBrowser2> browser = createInternetExplorer(kLocalServer);
    ASSERT_TRUE(browser);
    EXPECT_TRUE(isAlive(browser.get()));
    EXPECT_FALSE(shown(browser.get(), &IWebBrowser2::get_Visible));  // made hidden, as the server makes it

    // The address asked for is the current one until the page reports its own (here it moves on).
    ASSERT_TRUE(navigate(browser.get(), fixture("redirect.html")));
    EXPECT_EQ(location(browser.get()), fileUrl(fixture("redirect.html")));
    ASSERT_TRUE(waitDocument(browser.get(), false, kLoadTimeoutMs));
    EXPECT_TRUE(waitFor([&] { return location(browser.get()) == fileUrl(fixture("page.html")); }));
    ASSERT_TRUE(waitFor([&] { return documentTitle(browser.get()) == "Fixture page"; }));

    std::string body = innerText(documentBody(browser.get()).get());
    EXPECT_NE(body.find("Heading"), std::string::npos) << body;
    EXPECT_NE(body.find("Plain paragraph"), std::string::npos) << body;
    EXPECT_EQ(innerText(elementById(browser.get(), "plain", false).get()), "Plain paragraph");
    // An id that would break out of a script text is only data.
    EXPECT_EQ(innerText(elementById(browser.get(), "x\"');document.title='owned';//", false).get()), "Tricky id");
    EXPECT_EQ(documentTitle(browser.get()), "Fixture page");
    EXPECT_FALSE(elementById(browser.get(), "missing", false));

    // With release set, the caller's reference to what it passed is used up.
    ULONG before = references(browser.get());
    browser->AddRef();
    EXPECT_TRUE(elementById(browser.get(), "plain", true));
    EXPECT_EQ(references(browser.get()), before);
    ComPtr<IDispatch> document = getDocument(browser.get());
    ASSERT_TRUE(document);
    before = references(document.get());
    document->AddRef();
    EXPECT_TRUE(elementById(document.get(), "plain", true));
    EXPECT_EQ(references(document.get()), before);

    // A document already loaded: a time-out below one step asks nothing, one step is enough.
    EXPECT_FALSE(waitDocument(browser.get(), false, 49));
    EXPECT_TRUE(waitDocument(browser.get(), false, 50));
    EXPECT_FALSE(waitDocument(browser.get(), true, 50));

    ComPtr<IHTMLElement> old = elementById(browser.get(), "plain", false);
    ASSERT_TRUE(navigate2(browser.get(), fixture("untitled.html"), 0, "", {}, ""));
    ASSERT_TRUE(waitDocument(browser.get(), false, kLoadTimeoutMs));
    EXPECT_EQ(documentTitle(browser.get()), "");
    EXPECT_EQ(innerText(documentBody(browser.get()).get()), "No title");
    EXPECT_EQ(innerText(old.get()), "");  // its document has gone
    EXPECT_EQ(innerText(nullptr), "");
    EXPECT_EQ(title(nullptr), "");

    EXPECT_FALSE(navigate2(browser.get(), fixture("page.html"), 0, "_blank", {}, ""));
    EXPECT_FALSE(navigate(browser.get(), "relative/page.html"));
    EXPECT_FALSE(navigate(browser.get(), ""));

    EXPECT_EQ(browser->Quit(), pw::S_OK);
    EXPECT_FALSE(isAlive(browser.get()));
    EXPECT_FALSE(navigate(browser.get(), fixture("page.html")));
    EXPECT_EQ(getBrowserHwnd(browser.get()), 0u);
}

TEST_F(Browser, IeObjectReadsTheBodyOfItsAddress)
{
    IE ie;
    ASSERT_NE(ie.browser(), nullptr);
    EXPECT_EQ(ie.bodyText(), "");  // no address yet
    ie.setAddress(fixture("page.html"));
    std::string text = ie.bodyText();
    EXPECT_NE(text.find("Plain paragraph"), std::string::npos) << text;
    EXPECT_TRUE(ie.setWidth(640));
    EXPECT_EQ(width(ie.browser()), 640);
    EXPECT_TRUE(ie.setStatusBar(false));
    EXPECT_FALSE(shown(ie.browser(), &IWebBrowser2::get_StatusBar));
}

TEST_F(Browser, OpenerAppliesOptionsInOrderAndEmbeds)
{
    ComPtr<IWebBrowser2> browser =
        openBrowser(nullptr, {{"Width", 800}, {"Height", 600}, {"Navigate", fixture("page.html")}});
    ASSERT_TRUE(browser);
    std::int32_t height = 0;
    browser->get_Height(&height);
    EXPECT_EQ(width(browser.get()), 800);
    EXPECT_EQ(height, 600);
    EXPECT_TRUE(shown(browser.get(), &IWebBrowser2::get_Visible));
    EXPECT_TRUE(shown(browser.get(), &IWebBrowser2::get_AddressBar));
    EXPECT_TRUE(shown(browser.get(), &IWebBrowser2::get_Resizable));
    EXPECT_FALSE(shown(browser.get(), &IWebBrowser2::get_MenuBar));
    EXPECT_EQ(location(browser.get()), fileUrl(fixture("page.html")));

    // An unknown name, or a value of the wrong kind, ends the options.
    openBrowser(browser.get(), {{"Visible", false}, {"Foo", 1}, {"Width", 640}});
    EXPECT_FALSE(shown(browser.get(), &IWebBrowser2::get_Visible));
    EXPECT_EQ(width(browser.get()), 800);
    openBrowser(browser.get(), {{"Silent", true}, {"Width", std::string("wide")}, {"Width", 640}});
    EXPECT_TRUE(shown(browser.get(), &IWebBrowser2::get_Silent));
    EXPECT_EQ(width(browser.get()), 800);

    // Placed into a pane of the program and handed back, as the preview does.
    QWidget pane;
    HWND window = getBrowserHwnd(browser.get());
    ASSERT_NE(window, 0u);
    QWidget* former = platform::browser::setParent(window, &pane);
    EXPECT_EQ(former, nullptr);
    EXPECT_EQ(platform::browser::getParent(window), &pane);
    browser->put_Resizable(pw::VARIANT_FALSE);
    browser->put_Left(0);
    browser->put_Top(-20);
    browser->put_Width(785);
    QWidget* widget = platform::browser::browserWindow(window);
    EXPECT_EQ(widget->geometry(), QRect(0, -20, 785, 600));
    EXPECT_EQ(widget->maximumWidth(), 785);
    EXPECT_EQ(platform::browser::setParent(window, former), &pane);
    EXPECT_TRUE(widget->isWindow());

    // The user closes the window: the browser is no longer alive.
    widget->close();
    EXPECT_TRUE(waitFor([&] { return !isAlive(browser.get()); }));
    EXPECT_EQ(browser->put_Width(10), pw::RPC_E_DISCONNECTED);

    pw::coRevokeClass(tlb::CLSID_InternetExplorer);
    try {
        openBrowser(nullptr, {});
        ADD_FAILURE() << "no exception";
    } catch (const corvel::core::IEException& e) {
        EXPECT_STREQ(e.what(), "Create IE instance failed");
    }
}

TEST_F(Browser, SilentModeAnswersTheDialogsAndRequestsOfThePage)
{
    ComPtr<IWebBrowser2> browser = createInternetExplorer(kLocalServer);
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->put_Silent(pw::VARIANT_TRUE), pw::S_OK);
    ASSERT_TRUE(navigate(browser.get(), fixture("dialogs.html")));
    EXPECT_FALSE(waitDocument(browser.get(), true, kLoadTimeoutMs));
    EXPECT_TRUE(waitFor([&] { return documentTitle(browser.get()).find("notify") != std::string::npos; }));
    std::string answers = documentTitle(browser.get());
    for (const char* part : {"confirm:no", "prompt:cancel", "alert:passed", "notify:denied"})
        EXPECT_NE(answers.find(part), std::string::npos) << answers;
}

TEST_F(Browser, PagesReadLocalFilesOnlyInTheirFolder)
{
    TempDir dir;
    fs::path site = dir.path() / "site";
    fs::path page = site / "page";
    fs::create_directories(page);
    fs::copy_file(fixture("probe.html"), page / "probe.html");
    tarnwick::test::writeFile(page / "inside.txt", "in");
    tarnwick::test::writeFile(site / "shared.txt", "shared");
    tarnwick::test::writeFile(dir.path() / "secret.txt", "secret");
    fs::create_symlink(dir.path() / "secret.txt", page / "link.txt");

    ComPtr<IWebBrowser2> browser = createInternetExplorer(kLocalServer);
    ASSERT_TRUE(browser);
    auto probe = [&] {
        EXPECT_TRUE(navigate(browser.get(), (page / "probe.html").string()));
        EXPECT_TRUE(waitDocument(browser.get(), false, kLoadTimeoutMs));
        return documentTitle(browser.get());
    };
    EXPECT_EQ(probe(), "inside=in parent=blocked secret=blocked link=blocked");
    ASSERT_TRUE(platform::browser::setLocalFileRoot(browser.get(), site.string()));
    EXPECT_EQ(probe(), "inside=in parent=shared secret=blocked link=blocked");
    EXPECT_FALSE(platform::browser::setLocalFileRoot(nullptr, site.string()));
}

TEST_F(Browser, LivesUntilItsPageProcessEnds)
{
    ComPtr<IWebBrowser2> browser = createInternetExplorer(kLocalServer);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(navigate(browser.get(), fixture("page.html")));
    ASSERT_TRUE(waitDocument(browser.get(), false, kLoadTimeoutMs));
    HWND window = getBrowserHwnd(browser.get());
    qint64 pid = windowOf(browser.get())->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    EXPECT_TRUE(waitFor([&] { return !isAlive(browser.get()); }));
    EXPECT_FALSE(pw::isWindow(window));
    EXPECT_FALSE(navigate(browser.get(), fixture("page.html")));
    EXPECT_FALSE(getDocument(browser.get()));
}

TEST(BrowserCreation, FailsSoftlyWhenTheEngineCannotStart)
{
    // WebEngine cannot start a second time in one process: after an earlier case made the
    // application, this case only runs in a process of its own (as CTest runs it).
    if (QCoreApplication::instance())
        GTEST_SKIP() << "needs a process without an application object";
    com::comInitialize();
    platform::browser::registerBrowserClass();
    EXPECT_FALSE(createInternetExplorer(kLocalServer));  // no application object yet
    {
        IE ie;  // without a browser: does nothing, throws nothing
        EXPECT_EQ(ie.browser(), nullptr);
        EXPECT_FALSE(ie.navigate(fixture("page.html")));
        EXPECT_FALSE(ie.setVisible(true));
        ie.setAddress(fixture("page.html"));
        EXPECT_EQ(ie.bodyText(), "");
    }
    if (::geteuid() == 0) {
        // As root with the engine's sandbox on, the engine would end the process: no browser.
        tarnwick::test::ensureApp();
        const char* saved = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
        std::string keep = saved ? saved : "";
        ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        EXPECT_FALSE(createInternetExplorer(kLocalServer));
        if (saved)
            ::setenv("QTWEBENGINE_DISABLE_SANDBOX", keep.c_str(), 1);
    }
    com::comUninitialize();
    EXPECT_FALSE(createInternetExplorer(kLocalServer));  // COM is down
}
