/*
 * Checks that an application window builds its shell from overridable hooks in a fixed order,
 * shows it, and disposes of it on close. TestWindow logs each hook call it overrides into calls,
 * so the tests can compare sequences: the menu and tool bar managers are made in the constructor,
 * while configureShell and createContents run only when open() builds the shell. The first test
 * opens with blocking on, so a zero-delay timer inspects the live shell inside open() and then
 * closes it. The second test closes through the shell's title bar and checks that the window's
 * close() can refuse.
 */
#include "platform/toolkit/Action.h"
#include "platform/toolkit/ApplicationWindow.h"
#include "platform/toolkit/MenuManager.h"
#include "platform/toolkit/StatusLineManager.h"
#include "platform/toolkit/ToolBarManager.h"
#include "support/ui/UiTestEnv.h"

#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::toolkit::Action;
using platform::toolkit::ApplicationWindow;
using platform::toolkit::MenuManager;
using platform::toolkit::ToolBarManager;

namespace {

class TestWindow : public ApplicationWindow {
public:
    TestWindow()
    {
        addMenuBar();
        addToolBar(ToolBarManager::Flat);
        addStatusLine();
    }
    // Names of the overridden hooks and close(), appended in the order they run; the tests compare
    // whole sequences.
    std::vector<std::string> calls;
    // When set, close() reports refusal without calling the base class, so the shell must stay
    // open and visible.
    bool refuseClose = false;
    // One action is shared by the File menu and the tool bar, so both show the same Ctrl+Q entry.
    Action quit{"Quit@Ctrl+Q"};

    bool close() override
    {
        calls.push_back("close");
        // Refusal skips the base close entirely, which is why the second test still finds the same
        // shell afterwards.
        return refuseClose ? false : ApplicationWindow::close();
    }

protected:
    void configureShell(QMainWindow& shell) override
    {
        calls.push_back("configureShell");
        ApplicationWindow::configureShell(shell);
        shell.setWindowTitle("test");
    }
    QWidget* createContents(QWidget* parent) override
    {
        calls.push_back("createContents");
        return new QLabel("contents", parent);
    }
    std::unique_ptr<MenuManager> createMenuManager() override
    {
        calls.push_back("createMenuManager");
        auto bar = std::make_unique<MenuManager>();
        // add() returns the child manager it now owns, so quit goes into File; the bar itself has
        // exactly one top-level entry.
        bar->add(std::make_unique<MenuManager>("&File")).add(quit);
        return bar;
    }
    std::unique_ptr<ToolBarManager> createToolBarManager(int style) override
    {
        calls.push_back("createToolBarManager");
        auto bar = std::make_unique<ToolBarManager>(style);
        bar->add(quit);
        return bar;
    }
};

}  // namespace

TEST(ApplicationWindow, OpenBuildsTheShellInOrderAndBlocksUntilClosed)
{
    tarnwick::test::ensureApp();
    TestWindow window;
    // Only the constructor's addMenuBar and addToolBar hooks have run; the shell and its contents
    // do not exist yet.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"createMenuManager", "createToolBarManager"}));
    window.setBlockOnOpen(true);
    QPointer<QMainWindow> seen;
    // A zero-delay timer fires only once open() runs its event loop, so the lambda sees the live
    // shell; it must call close() itself, or open() would never return.
    QTimer::singleShot(0, [&] {
        seen = window.getShell();
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen->isVisible());
        EXPECT_EQ(seen->windowTitle(), "test");
        EXPECT_EQ(seen->menuBar()->actions().size(), 1);
        EXPECT_NE(seen->findChild<QToolBar*>(), nullptr);
        EXPECT_EQ(qobject_cast<QLabel*>(seen->centralWidget())->text(), "contents");
        window.setStatus("ready");
        EXPECT_EQ(window.getStatusLineManager()->messageLabel()->text(), "ready");
        window.close();
    });
    window.open();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"createMenuManager", "createToolBarManager",
                                                      "configureShell", "createContents", "close"}));
    EXPECT_EQ(window.getShell(), nullptr);
    // QPointer turns null when its QMainWindow is destroyed, so this proves the shell was deleted,
    // not just hidden.
    EXPECT_TRUE(seen.isNull()) << "the shell is disposed when open() returns";
}

TEST(ApplicationWindow, TheTitleBarAsksTheWindowWhichMayRefuse)
{
    tarnwick::test::ensureApp();
    TestWindow window;
    window.refuseClose = true;
    // Without blocking, open() returns at once and leaves the shell shown.
    window.open();
    QMainWindow* shell = window.getShell();
    ASSERT_NE(shell, nullptr);
    // Closing the QMainWindow is routed to window.close(), which logs "close" and refuses.
    shell->close();
    EXPECT_EQ(window.calls.back(), "close");
    EXPECT_EQ(window.getShell(), shell);
    EXPECT_TRUE(shell->isVisible());

    window.refuseClose = false;
    window.setBlockOnOpen(true);
    // With blocking on, the title-bar close runs inside open(); this time it is accepted, and the
    // return code is CANCEL.
    QTimer::singleShot(0, [&] { window.getShell()->close(); });
    window.open();
    EXPECT_EQ(window.getShell(), nullptr);
    EXPECT_EQ(window.getReturnCode(), ApplicationWindow::CANCEL);
}
