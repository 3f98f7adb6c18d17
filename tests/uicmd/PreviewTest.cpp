// The Preview tab's browser and the Source tab. The cases labelled WebEngine start the real
// engine's page process; the others need no engine.
#include "CommandTest.h"

#include "corvel/sys/win32/com/Init.h"
#include "corvel/sys/win32/ie/IE.h"
#include "platform/browser/BrowserPage.h"
#include "platform/browser/BrowserWindow.h"
#include "platform/browser/WebEngineBrowser.h"
#include "platform/win32/ComRuntime.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/NodeCommands.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/extends/sites/SitesCellModifier.h"
#include "tarnwick/subwindow/CompositePreview.h"
#include "tarnwick/utils/PageData.h"
#include "support/ui/UiTestEnv.h"

#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
namespace pw = platform::win32;
using namespace corvel::sys::win32;
using namespace uicmd_test;
using tarnwick::subwindow::currentBrowserUrl;
using tarnwick::subwindow::fileUrl;
using tarnwick::subwindow::previewBrowser;

namespace {

constexpr int kLoadTimeoutMs = 20000;

class Preview : public CommandTest {};

// The window is opened with the browser class registered, so its Preview tab gets a browser.
class PreviewWebEngine : public CommandTest {
protected:
    void SetUp() override
    {
        // As root the engine starts only with its sandbox off.
        if (::geteuid() == 0)
            ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        tarnwick::test::ensureApp();
        com::comInitialize();
        platform::browser::registerBrowserClass();
        CommandTest::SetUp();
    }
    void TearDown() override
    {
        CommandTest::TearDown();
        pw::coRevokeClass(tlb::CLSID_InternetExplorer);
        com::comUninitialize();
    }
};

bool shown(tlb::IWebBrowser2* browser, HRESULT (tlb::IWebBrowser2::*get)(pw::VARIANT_BOOL*))
{
    pw::VARIANT_BOOL v = 0;
    (browser->*get)(&v);
    return v != 0;
}

}  // namespace

TEST(PreviewAddress, FileUrlIsTheFormTheBrowserReports)
{
    struct Case {
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"/home/me/site/html/about/index.html", "file:///home/me/site/html/about/index.html"},
        {"/home/me/my site/html/index.html", "file:///home/me/my site/html/index.html"},
        // Basenames may hold "?": it must not end the path of the address.
        {"/out/what?/index.html", "file:///out/what%3F/index.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileUrl(c.path), c.url) << c.path;
}

TEST_F(Preview, WithoutABrowserNothingIsShown)
{
    EXPECT_EQ(previewBrowser(), nullptr);
    window->tabFolder->setCurrentIndex(1);
    tarnwick::subwindow::navigateTo("/nowhere/index.html");
    EXPECT_EQ(currentBrowserUrl(), "");
    window->close();
}

TEST_F(PreviewWebEngine, WebEngineEmbedsShowsOutputPagesAndIsReleased)
{
    tlb::IWebBrowser2* browser = previewBrowser();
    ASSERT_NE(browser, nullptr);
    QPointer<QWidget> browserWindow = platform::browser::browserWindow(ie::getBrowserHwnd(browser));
    ASSERT_TRUE(browserWindow);
    EXPECT_EQ(browserWindow->parentWidget(), window->previewPane.data());
    EXPECT_FALSE(shown(browser, &tlb::IWebBrowser2::get_AddressBar));
    EXPECT_FALSE(shown(browser, &tlb::IWebBrowser2::get_MenuBar));
    EXPECT_TRUE(shown(browser, &tlb::IWebBrowser2::get_StatusBar));
    EXPECT_TRUE(shown(browser, &tlb::IWebBrowser2::get_Silent));

    // Showing the tab fits the browser to the pane, builds the selected node's page and shows it.
    NodePtr entry = stored(root->getChildren().at(0), "entry", "preview me");
    click(entry);
    window->tabFolder->setCurrentIndex(1);
    EXPECT_EQ(browserWindow->size(), window->previewPane->contentsRect().size());
    std::optional<std::string> file = tarnwick::getOutputFile(*entry);
    ASSERT_TRUE(file && fs::exists(*file));
    EXPECT_EQ(currentBrowserUrl(), fileUrl(*file));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ie::documentTitle(browser).find("preview me") == 0; }, kLoadTimeoutMs))
        << ie::documentTitle(browser);

    // A page of the output folder reads the output folder's files, and nothing beside it.
    fs::path output = tarnwick::config::config()->outputDirectory();
    fs::path page = output / "about" / "index.html";
    fs::create_directories(page.parent_path());
    tarnwick::test::writeFile(output / "css.txt", "in");
    // The file that "../../outside.txt" names on disk from the page: it exists, so only the
    // guard can keep the page from it.
    fs::path outside = (page.parent_path() / ".." / ".." / "outside.txt").lexically_normal();
    tarnwick::test::writeFile(outside, "secret");
    ASSERT_EQ(fs::path(outside).lexically_relative(output).begin()->string(), "..");
    tarnwick::test::writeFile(page, R"(<!DOCTYPE html><html><head><title>Probe</title></head><body><script>
function read(path) {
  var request = new XMLHttpRequest();
  try { request.open('GET', path, false); request.send(); return request.status == 200 ? request.responseText.trim() : 'blocked'; }
  catch (e) { return 'blocked'; }
}
document.title = 'output=' + read('../css.txt') + ' outside=' + read('../../outside.txt') +
  ' encoded=' + read('..%2f..%2foutside.txt') + ' file=' + read(')" + fileUrl(outside.string()) + R"(');
</script></body></html>)");
    tarnwick::subwindow::navigateTo(fileUrl(page.string()));
    EXPECT_EQ(currentBrowserUrl(), fileUrl(page.string()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ie::documentTitle(browser) == "output=in outside=blocked encoded=blocked file=blocked"; },
        kLoadTimeoutMs))
        << ie::documentTitle(browser);

    // Closing gives the window back, hides it and ends the browser.
    window->close();
    EXPECT_EQ(previewBrowser(), nullptr);
    EXPECT_TRUE(!browserWindow || browserWindow->isHidden());
    tarnwick::subwindow::releasePreviewBrowser();  // a second release does nothing
}

TEST_F(PreviewWebEngine, PagesShowAsVisitorsSeeThemAndADraftEmptiesThePreview)
{
    tlb::IWebBrowser2* browser = previewBrowser();
    ASSERT_NE(browser, nullptr);
    window->tabFolder->setCurrentIndex(1);

    // The style sheet and the links are at the site's address, where no server answers.
    tarnwick::config::siteStore()->setValue("siteUrl", "http://site.invalid/blog/");
    fs::path output = tarnwick::config::config()->outputDirectory();
    fs::path probe = output / "probe" / "index.html";
    fs::path next = output / "next" / "index.html";
    tarnwick::test::writeFile(output / "css" / "probe.css", "body { color: rgb(1, 2, 3); }");
    tarnwick::test::writeFile(probe, R"(<!DOCTYPE html><html><head><title>loading</title>
<link rel="stylesheet" href="http://site.invalid/blog/css/probe.css"></head>
<body><a id="next" href="http://site.invalid/blog/next/">next</a><script>
window.onload = function () { document.title = 'color=' + getComputedStyle(document.body).color; };
</script></body></html>)");
    tarnwick::test::writeFile(next, R"(<!DOCTYPE html><html><head><title>next page</title></head>
<body><a id="home" href="http://site.invalid/blog">home</a></body></html>)");
    tarnwick::test::writeFile(output / "index.html", "<!DOCTYPE html><html><head><title>home page</title></head></html>");
    tarnwick::subwindow::navigateTo(fileUrl(probe.string()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ie::documentTitle(browser) == "color=rgb(1, 2, 3)"; }, kLoadTimeoutMs))
        << ie::documentTitle(browser);

    // A link to the site's address is followed inside the output folder.
    auto* shown = qobject_cast<platform::browser::BrowserWindow*>(
        platform::browser::browserWindow(ie::getBrowserHwnd(browser)));
    ASSERT_NE(shown, nullptr);
    shown->page()->runJavaScript("document.getElementById('next').click();");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ie::documentTitle(browser) == "next page"; }, kLoadTimeoutMs))
        << ie::documentTitle(browser);
    EXPECT_EQ(currentBrowserUrl(), fileUrl(next.string()));
    // So is the site's own address written without its final "/".
    shown->page()->runJavaScript("document.getElementById('home').click();");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ie::documentTitle(browser) == "home page"; }, kLoadTimeoutMs))
        << ie::documentTitle(browser);

    // A draft has no page: the preview empties and the status line says why.
    NodePtr draft = stored(root->getChildren().at(0), "entry", "a draft");
    tarnwick::setRowStatus(draft->record, tarnwick::statusDraft);
    draft->dirty = true;
    ASSERT_TRUE(tarnwick::commands::save(draft));
    click(draft);
    EXPECT_EQ(currentBrowserUrl(), "about:blank");
    EXPECT_EQ(statusFields().at(0), "draft: no page to preview");
    window->close();
}

TEST_F(PreviewWebEngine, ShowingTheTabWritesNoPageIntoAnotherSitesFolder)
{
    ASSERT_NE(previewBrowser(), nullptr);
    // Site 1 chose the folder that is a second site's by default.
    const std::string data = tarnwick::config::dataFolder();
    exec("INSERT INTO site (name, checked) VALUES ('Second', '0')");
    tarnwick::config::siteStore()->setValue("outputDirectory", data + "html-2/");
    NodePtr entry = stored(root->getChildren().at(0), "entry", "preview me");
    click(entry);
    window->tabFolder->setCurrentIndex(1);
    EXPECT_EQ(window->getStatusLineManager()->getErrorMessage(),
              "preview refused: the output folder " + data + "html-2/ is the same folder as " + data +
                  "html-2/, the output folder of site \"Second\" (id 2); give each site its own HTML Directory");
    EXPECT_FALSE(fs::exists(data + "html-2"));
    window->close();
}

// After a site switch nothing of the new site is selected: the old site's page must not stay
// in view as if it were the new site's.
TEST_F(PreviewWebEngine, ASiteSwitchEmptiesThePreview)
{
    tlb::IWebBrowser2* browser = previewBrowser();
    ASSERT_NE(browser, nullptr);
    NodePtr entry = stored(root->getChildren().at(0), "entry", "site one page");
    click(entry);
    window->tabFolder->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentBrowserUrl().starts_with("file://"); }, kLoadTimeoutMs))
        << currentBrowserUrl();

    exec("INSERT INTO site (name, checked) VALUES ('Second', '0')");
    ASSERT_TRUE(tarnwick::extends::sites::switchStore("2", {}).switched);
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentBrowserUrl() == "about:blank"; }, kLoadTimeoutMs))
        << currentBrowserUrl();
    window->close();
}

TEST_F(Preview, ANodeWithoutAPageSaysWhyWhenSelectedOnThePreviewTab)
{
    NodePtr category = root->getChildren().at(0);
    struct Case {
        const char* what;
        std::function<NodePtr()> make;
        std::string reason;
    };
    const Case cases[] = {
        {"never compiled", [&] { return stored(category, "entry", "not built"); },
         "no page yet, compile it to preview"},
        {"no valid basename",
         [&] {
             NodePtr node = stored(category, "entry", "no name");
             tarnwick::setRowBasename(node->record, "..");  // as a damaged row reads
             return node;
         },
         "no page: the basename is not valid"},
    };
    window->tabFolder->setCurrentIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodePtr node = c.make();
        click(node);
        std::vector<std::string> fields = statusFields();
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields[0], c.reason);
    }
    window->close();
}
