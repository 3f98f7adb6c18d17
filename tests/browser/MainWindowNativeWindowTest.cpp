// The main window with its Preview browser keeps one native window for the whole run. Where the
// browser's pages are composited by OpenGL (a real X display), a render widget that appears
// only with the first page changes the surface the window needs, and Qt then replaces the
// window's native window: the window flickers, and with no window manager it is raised over the
// Options dialog that stays modal. Under the offscreen platform the surface never changes, so
// these cases prove there only that nothing breaks; run them with QT_QPA_PLATFORM=xcb and a
// DISPLAY to exercise the fault itself.
#include "corvel/sys/win32/com/Init.h"
#include "corvel/sys/win32/ie/IE.h"
#include "platform/browser/BrowserWindow.h"
#include "platform/browser/WebEngineBrowser.h"
#include "platform/toolkit/TableViewer.h"
#include "platform/win32/ComRuntime.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/preference/GeneralPage.h"
#include "tarnwick/preference/MainDialog.h"
#include "tarnwick/preference/SitesPage.h"
#include "tarnwick/subwindow/CompositePreview.h"
#include "tarnwick/ui/TreeSelection.h"
#include "tarnwick/utils/Nodes.h"
#include "support/ui/RecordingBoxes.h"
#include "support/ui/UiTestEnv.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace cfg = tarnwick::config;
namespace pw = platform::win32;
using tarnwick::preference::MainDialog;

namespace {

constexpr int kLoadTimeoutMs = 20000;

class WindowWithPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As root the engine starts only with its sandbox off.
        if (::geteuid() == 0)
            ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        tarnwick::test::ensureApp();
        corvel::sys::win32::com::comInitialize();
        platform::browser::registerBrowserClass();
        cfg::initialize();
        ASSERT_NE(cfg::config(), nullptr);
        window = std::make_unique<tarnwick::MainWindow>();
        window->open();
        ASSERT_NE(window->getShell(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->getShell()));
        ASSERT_NE(tarnwick::subwindow::previewBrowser(), nullptr);
    }
    void TearDown() override
    {
        if (window && window->getShell())
            window->close();
        window.reset();
        tarnwick::db::tree::setRootNode(nullptr);
        pw::coRevokeClass(corvel::sys::win32::tlb::CLSID_InternetExplorer);
        corvel::sys::win32::com::comUninitialize();
        cfg::resetForTests();
    }

    WId nativeWindow() const { return window->getShell()->winId(); }

    // The preview shows `address` and its page has loaded.
    static bool previewShows(const std::function<bool(const std::string&)>& address)
    {
        auto* shown = qobject_cast<platform::browser::BrowserWindow*>(platform::browser::browserWindow(
            corvel::sys::win32::ie::getBrowserHwnd(tarnwick::subwindow::previewBrowser())));
        return QTest::qWaitFor(
            [&] { return shown && address(tarnwick::subwindow::currentBrowserUrl()) && shown->documentLoaded(); },
            kLoadTimeoutMs);
    }

    tarnwick::test::RecordingBoxes boxes;
    std::unique_ptr<tarnwick::MainWindow> window;
};

}  // namespace

TEST_F(WindowWithPreview, TheFirstPageOfThePreviewKeepsTheNativeWindow)
{
    const WId made = nativeWindow();
    // The window is made with the surface its browser needs because the browser's view holds
    // its render widget before the preview has loaded anything; this part also holds offscreen.
    QWidget* shown = platform::browser::browserWindow(
        corvel::sys::win32::ie::getBrowserHwnd(tarnwick::subwindow::previewBrowser()));
    ASSERT_NE(shown, nullptr);
    auto* view = shown->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());

    tarnwick::db::tree::NodePtr category = tarnwick::db::tree::rootNode()->getChildren().at(0);
    tarnwick::selectNode(tarnwick::pathOfNode(category));
    window->tabFolder->setCurrentIndex(1);  // builds the node's page and shows it
    ASSERT_TRUE(previewShows([](const std::string& url) { return url.starts_with("file://"); }))
        << tarnwick::subwindow::currentBrowserUrl();
    EXPECT_EQ(nativeWindow(), made);
}

// The site switch empties the preview: with nothing shown before, that is the preview's first
// page, loaded while the Options dialog is open over the window.
TEST_F(WindowWithPreview, ASiteSwitchWithTheOptionsOpenKeepsTheNativeWindowAndTheDialogWorking)
{
    const WId made = nativeWindow();
    bool reachedOk = false;
    QTimer::singleShot(0, [&] {
        MainDialog* dialog = MainDialog::shared();
        ASSERT_NE(dialog, nullptr);
        // Whatever fails below, the dialog does not stay open on the test.
        struct CancelLeftOpen {
            ~CancelLeftOpen()
            {
                if (MainDialog* open = MainDialog::shared())
                    open->buttonPressed(MainDialog::CANCEL_ID);
            }
        } cancelLeftOpen;
        ASSERT_TRUE(dialog->showPage(window->preferenceManager->find("SitesPage")));
        auto* sites = dynamic_cast<tarnwick::preference::SitesPage*>(dialog->getCurrentPage());
        ASSERT_NE(sites, nullptr);
        sites->getAddButton()->click();
        platform::toolkit::TableViewer& table = *sites->getViewer();
        const auto& keys = table.getColumnProperties();
        const int mark = static_cast<int>(std::find(keys.begin(), keys.end(), "checked") - keys.begin());
        for (const platform::toolkit::Element& row : table.getElements())
            if (auto fields = row.as<tarnwick::RowMap>(); fields && tarnwick::getField(*fields, "id") == "2")
                table.editElement(row, mark);
        ASSERT_EQ(cfg::getLastSiteId(), "2");
        ASSERT_TRUE(previewShows([](const std::string& url) { return url == "about:blank"; }))
            << tarnwick::subwindow::currentBrowserUrl();

        EXPECT_EQ(nativeWindow(), made);
        EXPECT_EQ(QApplication::activeModalWidget(), dialog->getShell());
        EXPECT_TRUE(dialog->getShell()->isVisible());

        ASSERT_TRUE(dialog->showPage(window->preferenceManager->find("GeneralPage")));
        QLineEdit* name = tarnwick::preference::GeneralPage::current()->siteName->getTextControl();
        name->selectAll();
        QTest::keyClicks(name, "Second Site");
        reachedOk = true;
        dialog->buttonPressed(MainDialog::OK_ID);
    });
    tarnwick::optionsAction().run();  // modal until the steps above close the dialog

    ASSERT_TRUE(reachedOk);
    EXPECT_EQ(MainDialog::shared(), nullptr);
    EXPECT_EQ(nativeWindow(), made);
    cfg::PreferenceStore stored(tarnwick::siteFilePath("2"));
    stored.load();
    EXPECT_EQ(stored.getString("siteName"), "Second Site");
}
