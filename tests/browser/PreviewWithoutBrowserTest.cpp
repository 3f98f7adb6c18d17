// The Preview tab when the browser engine cannot start: where the page would be, the pane says
// why and what to do; the status line says it whenever the tab is chosen; the log has the
// reason. The engine ends the whole process in these cases, so the program decides before it
// touches the engine: each case changes the engine's environment for itself only, and later
// cases of the same process still get a browser.
#include "corvel/sys/win32/com/Init.h"
#include "platform/browser/WebEngineBrowser.h"
#include "platform/win32/ComRuntime.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/subwindow/CompositePreview.h"
#include "tarnwick/utils/Translate.h"
#include "support/LogCapture.h"
#include "support/ui/RecordingBoxes.h"
#include "support/ui/UiTestEnv.h"

#include <QLabel>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace cfg = tarnwick::config;
namespace fs = std::filesystem;
namespace pw = platform::win32;

namespace {

// One environment variable set (or, with nullopt, removed) for the object's life.
class EnvSetting {
public:
    EnvSetting(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* was = std::getenv(name))
            was_ = was;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvSetting()
    {
        if (was_)
            ::setenv(name_, was_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kSandboxReason = "the browser's sandbox does not run as root";
const std::string kSandboxAdvice =
    "Start Tarnwick as a normal user, or set QTWEBENGINE_DISABLE_SANDBOX=1 to run the browser without its sandbox "
    "(Tarnwick never turns it off itself).";

class PreviewWithoutBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        tarnwick::test::ensureApp();
        corvel::sys::win32::com::comInitialize();
        platform::browser::registerBrowserClass();
        cfg::initialize();
        ASSERT_NE(cfg::config(), nullptr);
    }
    void TearDown() override
    {
        closeWindow();
        pw::coRevokeClass(corvel::sys::win32::tlb::CLSID_InternetExplorer);
        corvel::sys::win32::com::comUninitialize();
        cfg::resetForTests();
    }

    // Opens the main window with the environment the case has set; its preview has no browser.
    void openWindow()
    {
        window = std::make_unique<tarnwick::MainWindow>();
        window->open();
        ASSERT_NE(window->getShell(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->getShell()));
        ASSERT_EQ(tarnwick::subwindow::previewBrowser(), nullptr);
        ASSERT_NE(notice(), nullptr);
    }
    void closeWindow()
    {
        if (window && window->getShell())
            window->close();
        window.reset();
        tarnwick::db::tree::setRootNode(nullptr);
    }

    QLabel* notice() const { return window->previewPane->findChild<QLabel*>(QStringLiteral("previewNotice")); }
    std::string noticeText() const { return notice()->text().toStdString(); }
    std::string statusLine() const { return window->getStatusLineManager()->getShownText(); }

    // Choosing the tab shows the notice in place of the page, and the status line says it,
    // also after other reports replaced it.
    void expectSaidWhenTheTabIsChosen(const std::string& reason)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            tarnwick::setStatus("another report");
            window->tabFolder->setCurrentIndex(0);
            window->tabFolder->setCurrentIndex(1);
            EXPECT_TRUE(notice()->isVisible());
            EXPECT_EQ(notice()->geometry(), window->previewPane->contentsRect());
            EXPECT_TRUE(contains(statusLine(), "No preview: " + reason)) << statusLine();
        }
    }

    tarnwick::test::RecordingBoxes boxes;
    std::unique_ptr<tarnwick::MainWindow> window;
};

}  // namespace

TEST_F(PreviewWithoutBrowser, AsRootWithTheSandboxOnThePreviewSaysWhyAndWhatToDo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the engine refuses only a program running as root with its sandbox on";
    EnvSetting sandbox("QTWEBENGINE_DISABLE_SANDBOX", std::nullopt);
    EnvSetting flags("QTWEBENGINE_CHROMIUM_FLAGS", std::nullopt);
    tarnwick::test::LogCapture log;
    openWindow();

    EXPECT_EQ(noticeText(), "No preview: " + kSandboxReason + ".\n\n" + kSandboxAdvice);
    expectSaidWhenTheTabIsChosen(kSandboxReason + ". " + kSandboxAdvice);
    EXPECT_TRUE(log.contains("no browser can be made; the preview stays empty: " + kSandboxReason));
    // The program leaves the sandbox as it found it.
    EXPECT_EQ(std::getenv("QTWEBENGINE_DISABLE_SANDBOX"), nullptr);
}

TEST_F(PreviewWithoutBrowser, AHelperProgramTheEngineCannotRunIsNamed)
{
    tarnwick::test::TempDir folder("helper");
    const std::string missing = (folder.path() / "missing" / "QtWebEngineProcess").string();
    const std::string plain = (folder.path() / "QtWebEngineProcess").string();
    tarnwick::test::writeFile(plain, "not a program");
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        // The engine would end the process.
        {"missing", missing,
         "the browser's helper program QtWebEngineProcess is missing: looked for it at " + missing +
             " (QTWEBENGINEPROCESS_PATH)"},
        {"a folder", folder.str(), "the browser's helper program " + folder.str() + " is not a program that can run"},
        // The engine would start, and show no page.
        {"not executable", plain, "the browser's helper program " + plain + " is not a program that can run"},
    };
    // Only the helper stands in the way, whoever runs the test.
    EnvSetting sandbox("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvSetting helper("QTWEBENGINEPROCESS_PATH", c.path);
        tarnwick::test::LogCapture log;
        openWindow();
        const std::string advice = "Point QTWEBENGINEPROCESS_PATH at the helper program, or unset it.";
        EXPECT_EQ(noticeText(), "No preview: " + c.reason + ".\n\n" + advice);
        expectSaidWhenTheTabIsChosen(c.reason + ". " + advice);
        EXPECT_TRUE(log.contains("the preview stays empty: " + c.reason));
        closeWindow();
    }
}

// What stops the engine is decided as the engine itself decides it at its start (each row was
// tried against the engine: where it starts, and where it ends the process).
TEST(NoBrowserReason, FollowsTheEnginesOwnReadingOfItsSettings)
{
    tarnwick::test::ensureApp();
    const bool root = ::geteuid() == 0;
    const QStringList plainStart{QStringLiteral("tarnwick")};
    struct Case {
        const char* what;
        std::optional<std::string> disableSandbox;
        std::optional<std::string> chromiumFlags;
        QStringList arguments;
        std::optional<std::string> helperPath;
        std::optional<std::string> otherHelperVariable;
        bool refusedAsRoot;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, plainStart, std::nullopt, std::nullopt, true},
        {"the variable set to 1", "1", std::nullopt, plainStart, std::nullopt, std::nullopt, false},
        {"the variable set to 0: set is set", "0", std::nullopt, plainStart, std::nullopt, std::nullopt, false},
        {"the variable set empty", "", std::nullopt, plainStart, std::nullopt, std::nullopt, false},
        {"the switch among the flags", std::nullopt, "--foo  --no-sandbox", plainStart, std::nullopt, std::nullopt,
         false},
        {"the switch with one dash", std::nullopt, "-no-sandbox", plainStart, std::nullopt, std::nullopt, false},
        {"the switch with a value", std::nullopt, "--no-sandbox=1", plainStart, std::nullopt, std::nullopt, false},
        {"the switch after the end of switches", std::nullopt, "-- --no-sandbox", plainStart, std::nullopt,
         std::nullopt, true},
        {"another switch", std::nullopt, "--no-sandboxes", plainStart, std::nullopt, std::nullopt, true},
        {"the switch as the program's own argument", std::nullopt, std::nullopt,
         {QStringLiteral("tarnwick"), QStringLiteral("--no-sandbox")}, std::nullopt, std::nullopt, true},
        {"the switch after --webEngineArgs", std::nullopt, std::nullopt,
         {QStringLiteral("tarnwick"), QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox")},
         std::nullopt, std::nullopt, false},
        // The engine reads only QTWEBENGINEPROCESS_PATH, and that only when it is not empty.
        {"the helper's variable empty", "1", std::nullopt, plainStart, "", std::nullopt, false},
        {"a variable the engine does not read", "1", std::nullopt, plainStart, std::nullopt,
         "/nowhere/QtWebEngineProcess", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvSetting sandbox("QTWEBENGINE_DISABLE_SANDBOX", c.disableSandbox);
        EnvSetting flags("QTWEBENGINE_CHROMIUM_FLAGS", c.chromiumFlags);
        EnvSetting helper("QTWEBENGINEPROCESS_PATH", c.helperPath);
        EnvSetting other("QTWEBENGINE_PROCESS_PATH", c.otherHelperVariable);
        std::optional<platform::browser::NoBrowser> why = platform::browser::whyNoBrowser("Tarnwick", c.arguments);
        EXPECT_EQ(why ? why->reason : "(a browser can be made)",
                  root && c.refusedAsRoot ? kSandboxReason : "(a browser can be made)");
    }
}
