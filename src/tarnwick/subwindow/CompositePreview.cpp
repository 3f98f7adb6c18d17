#include "tarnwick/subwindow/CompositePreview.h"

#include "corvel/sys/win32/com/Core.h"
#include "corvel/sys/win32/ie/IE.h"
#include "corvel/sys/win32/ie/WebBrowser.h"
#include "platform/browser/WebEngineBrowser.h"
#include "platform/win32/WindowHandles.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/config/Logger.h"
#include "tarnwick/db/sites/SiteFolders.h"
#include "tarnwick/ui/TreeSelection.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/utils/Nodes.h"
#include "tarnwick/utils/PageData.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tarnwick::subwindow {

namespace ie = corvel::sys::win32::ie;
namespace pw = platform::win32;
using corvel::sys::win32::Bstr;
using corvel::sys::win32::ComPtr;
using corvel::sys::win32::HWND;
using corvel::sys::win32::tlb::IWebBrowser2;

namespace {

// The preview's browser, its window and the parent that window had before it was embedded;
// without a browser, why, and the notice that says so in the pane (it belongs to the pane).
struct Preview {
    ComPtr<IWebBrowser2> browser;
    HWND window = 0;
    QPointer<QWidget> formerParent;
    std::string noBrowser;
    QPointer<QLabel> notice;
};

Preview& preview()
{
    static Preview state;
    return state;
}

// Says in the pane, where the page would be, why there is no browser and what to do, and
// keeps the words for the status line and the log.
void showWhyNoBrowser(QWidget& pane)
{
    const config::Config* settings = config::config();
    std::optional<platform::browser::NoBrowser> why =
        platform::browser::whyNoBrowser(settings ? settings->productName() : std::string("Tarnwick"));
    // The engine could start, but the object was not made (its class not registered, say).
    platform::browser::NoBrowser told = why ? *why : platform::browser::NoBrowser{"the browser could not be made", {}};
    config::logger().info("createPreviewBrowser: no browser can be made; the preview stays empty: {}.{}{}",
                          told.reason, told.advice.empty() ? "" : " ", told.advice);
    const std::string said = "No preview: " + told.reason + ".";
    Preview& state = preview();
    state.noBrowser = told.advice.empty() ? said : said + " " + told.advice;
    auto* notice = new QLabel(QString::fromStdString(told.advice.empty() ? said : said + "\n\n" + told.advice), &pane);
    notice->setObjectName(QStringLiteral("previewNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setMargin(24);
    // So that a path or the variable's name can be copied from it.
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (pane.layout())
        pane.layout()->addWidget(notice);
    delete state.notice.data();
    state.notice = notice;
}

}  // namespace

void createPreviewBrowser()
{
    try {
        MainWindow* window = mainWindow();
        if (!window || !window->previewPane || preview().browser)
            return;
        Preview& state = preview();
        state.noBrowser.clear();
        ComPtr<IWebBrowser2> browser = ie::createInternetExplorer(ie::kLocalServer);
        if (!browser) {
            showWhyNoBrowser(*window->previewPane);
            return;
        }
        state.browser = browser;
        state.window = ie::getBrowserHwnd(browser.get());
        state.formerParent = platform::browser::getParent(state.window);
        browser->put_Resizable(pw::VARIANT_FALSE);
        browser->put_AddressBar(pw::VARIANT_FALSE);
        browser->put_ToolBar(0);
        browser->put_MenuBar(pw::VARIANT_FALSE);
        browser->put_StatusBar(pw::VARIANT_TRUE);
        browser->put_Silent(pw::VARIANT_TRUE);
        browser->put_Width(785);
        browser->put_Height(530);
        browser->put_Left(0);
        // Our embedded browser window has no caption to hide above the pane's edge.
        browser->put_Top(0);
        browser->put_Visible(pw::VARIANT_TRUE);
        platform::browser::setParent(state.window, window->previewPane);
    } catch (const std::exception& e) {
        config::logger().error("createPreviewBrowser catch {}", e.what());
    }
}

void onPreviewShow()
{
    try {
        MainWindow* window = mainWindow();
        IWebBrowser2* browser = preview().browser.get();
        if (!window || !window->previewPane)
            return;
        if (!browser) {
            if (!preview().noBrowser.empty())
                showStatusError(preview().noBrowser);
            return;
        }
        QSize area = window->previewPane->contentsRect().size();
        browser->put_Width(area.width());
        browser->put_Height(area.height());

        db::tree::NodePtr node = getSelectedNode();
        if (!node)
            return;
        // Nothing is written into a folder that another site's pages live in.
        if (db::sites::refuseOutputFolder("preview")) {
            clearPreview();
            return;
        }
        compileHtml::compileHtml(*node, true);
        std::string why = noPageReason(*node);
        if (why.empty()) {
            navigateTo(*getOutputFile(*node));
        } else {
            // The page shown before belongs to another node; the user is told why there is none.
            clearPreview();
            setStatus(why);
        }
    } catch (const std::exception& e) {
        config::logger().error("onPreviewShow catch {}", e.what());
    }
}

void releasePreviewBrowser()
{
    Preview& state = preview();
    ComPtr<IWebBrowser2> browser = std::move(state.browser);
    if (browser && ie::isAlive(browser.get())) {
        platform::browser::setParent(state.window, state.formerParent);
        browser->put_Visible(pw::VARIANT_FALSE);
        browser->Quit();
    }
    state.window = 0;
    state.formerParent = nullptr;
    state.noBrowser.clear();
    // The last reference goes with `browser`.
}

void navigateTo(const std::string& address)
{
    IWebBrowser2* browser = preview().browser.get();
    if (!browser)
        return;
    // The preview shows the site as its visitors will: the site's address is answered from
    // the output folder, which is the only local folder its pages can read.
    const config::Config& settings = siteSettings();
    platform::browser::setSite(browser, outputFolder(), settings.siteUrl(), "index." + settings.fileExtension());
    ie::navigate(browser, address);
}

void clearPreview()
{
    if (IWebBrowser2* browser = preview().browser.get())
        ie::navigate(browser, "about:blank");
}

std::string noPageReason(const db::tree::TreeGuiNode& node)
{
    // A draft's page is neither built nor published; one written before it became a draft is
    // not what visitors see.
    if (!isPublished(&node))
        return "draft: no page to preview";
    std::optional<std::string> file = getOutputFile(node);
    if (!file)
        return "no page: the basename is not valid";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec))
        return "no page yet, compile it to preview\tnot exists:" + *file;
    return {};
}

std::string currentBrowserUrl() { return getLocationUrl(preview().browser.get()); }

std::string getLocationUrl(IWebBrowser2* browser)
{
    if (!browser)
        return {};
    Bstr url;
    if (browser->get_LocationURL(&url) != pw::S_OK)
        return {};
    std::string text = corvel::sys::win32::com::fromBstr(url);
    corvel::sys::win32::com::freeBstr(url);
    return text;
}

std::string fileUrl(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
}

IWebBrowser2* previewBrowser() { return preview().browser.get(); }

}  // namespace tarnwick::subwindow
